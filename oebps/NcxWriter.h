// SPDX-License-Identifier: AGPL-3.0-or-later
// The navigation map "toc.ncx" (NCX 2005-1): its head and tail, and the one
// writer of its navigation points. Reading systems want the points
// numbered in one way: ids "navPoint-N" in pre-order from 1, and a play
// order from 1 in reading order that points leading to one place share.
//
// Throws nothing but std::bad_alloc.
#pragma once

#include "oebps/EpubDocuments.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace folvara::oebps
{

// Appends the points, with their children nested inside them, to out as
// the navigation points of a "toc.ncx" navigation map.
void appendNavPoints(const std::vector<NavPoint>& points, std::string& out);

// The whole "toc.ncx": the head with the book's language, identifier and
// title, the navigation points navMap, the tail.
std::string ncxDocument(const BookMetadata& metadata, std::string_view navMap);

// Writes ncxDocument into folder's "toc.ncx". On failure returns false and
// sets error.
bool writeNcxDocument(const std::filesystem::path& folder, const BookMetadata& metadata, std::string_view navMap,
                      std::string& error);

} // namespace folvara::oebps
