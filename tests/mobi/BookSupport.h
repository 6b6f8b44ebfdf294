// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Building a test package in-process and the checks most book tests share.
#include "BuildOrFail.h"
#include "TestPackage.h"
#include "tests/support/MobiReader.h"

#include "mobi/BookBuilder.h"

#include <gtest/gtest.h>

#include <regex>

inline folvara::mobi::BuiltBook
buildOrFail(TestPackage& package, folvara::mobi::Compression compression = folvara::mobi::Compression::PalmDoc,
            std::vector<std::string>* diagnosticsOut = nullptr)
{
    folvara::mobi::BuildOptions options;
    options.compression = compression;
    options.timestamp = 1'800'000'000;
    return buildWithOptionsOrFail(package, options, true, diagnosticsOut);
}

// The offsets named by every filepos attribute of `text`.
inline std::vector<std::size_t> fileposTargets(const std::string& text)
{
    std::vector<std::size_t> targets;
    static const std::regex filepos("filepos=([0-9]{10})");
    for (std::sregex_iterator it(text.begin(), text.end(), filepos), end; it != end; ++it)
        targets.push_back(std::stoul((*it)[1]));
    return targets;
}
