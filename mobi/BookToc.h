// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The book's table of contents: the NCX tree placed in the text and turned
// into index entries.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"
#include "mobi/MarkupWriter.h"
#include "mobi/NcxDocument.h"
#include "mobi/NcxIndex.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace folvara::mobi
{

// One NCX entry that points into the book, in the NCX's pre-order.
struct TocNode {
    std::string label;
    std::uint32_t offset = 0;
    std::uint32_t depth = 0;
    int parent = -1;       // index in the pre-order list
    std::uint32_t key = 0; // anchor key of the target
};

// "name#" for an address without a fragment, so it names the document's start.
std::string withFragment(const std::string& target);

// Gives every NCX target an anchor key, so the markup places them.
void registerNavigationTargets(const std::vector<NavPoint>& points, BookFlow& flow);

// The entries of `points` that point into the book's documents, with their
// offsets in `markup`; entries pointing elsewhere are left out (their
// children move up) with a warning naming `ncxName`.
std::vector<TocNode> placeNavigation(const std::vector<NavPoint>& points, BookFlow& flow, const Markup& markup,
                                     const std::unordered_set<std::string>& documents, const std::string& ncxName,
                                     Diagnostics& diagnostics);

// Index entries from the NCX tree: lengths up to the next entry of the same
// or a higher level (or `bodyEnd`), then all top-level entries first, each
// level after. A flat list is sorted by offset, one entry per offset.
std::vector<IndexEntry> indexEntries(std::vector<TocNode> nodes, std::uint32_t bodyEnd);

} // namespace folvara::mobi
