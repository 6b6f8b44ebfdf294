// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The NCX navigation map named by the spine's toc attribute.
#include "mobi/Diagnostics.h"
#include "mobi/OpfPackage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct NavPoint {
    std::string label;
    std::string target; // package-relative name plus "#fragment" when there is one
    std::vector<NavPoint> children;
};

// Reads the navMap of the package's NCX file `name` (package-relative).
// A missing or ill-formed NCX is a warning: the book is built without a
// table of contents.
std::vector<NavPoint> loadNcx(const OpfPackage& package, const std::string& name, Diagnostics& diagnostics);

} // namespace folvara::mobi
