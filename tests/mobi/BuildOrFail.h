// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Building a test package in-process, with the builder's diagnostics as test
// failures unless the caller takes them.
#include "TestPackage.h"

#include "mobi/BookBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Builds `package` (written first unless `write` is false) with `options`.
// Diagnostics are failures unless `diagnosticsOut` takes them.
inline folvara::mobi::BuiltBook buildWithOptionsOrFail(TestPackage& package, const folvara::mobi::BuildOptions& options,
                                                       bool write = true,
                                                       std::vector<std::string>* diagnosticsOut = nullptr)
{
    if (write)
        package.write();
    folvara::mobi::Diagnostics diagnostics;
    auto book = folvara::mobi::buildBook(package.opf(), options, diagnostics);
    if (diagnosticsOut)
        *diagnosticsOut = diagnostics.lines();
    else
        for (const std::string& line : diagnostics.lines())
            ADD_FAILURE() << line;
    if (!book) {
        ADD_FAILURE() << "no book was built";
        return {};
    }
    return std::move(*book);
}
