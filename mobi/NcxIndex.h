// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The MOBI 6 NCX index: the records behind "Go to > Table of Contents".
#include "mobi/ByteWriter.h"
#include "mobi/Kf8Index.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct IndexEntry {
    std::uint32_t offset = 0; // text offset of the target tag
    std::uint32_t length = 0; // bytes up to the next entry of the same or a higher level
    std::string label;
    std::uint32_t depth = 0;
    int parent = -1; // entry numbers; -1 for none
    int firstChild = -1;
    int lastChild = -1;
};

// The label of entry `number`: upper-case hex with an even number of digits.
std::string ncxEntryLabel(std::size_t number);

// The tags of an NCX index entry and their bits in its control byte. Both
// parts write the same tags; KF8 adds the target's fragment and offset.
inline constexpr IndexTag kNcxOffset{1, 1, 0x01};
inline constexpr IndexTag kNcxLength{2, 1, 0x02};
inline constexpr IndexTag kNcxLabel{3, 1, 0x04};
inline constexpr IndexTag kNcxDepth{4, 1, 0x08};
inline constexpr IndexTag kNcxParent{21, 1, 0x10};
inline constexpr IndexTag kNcxFirstChild{22, 1, 0x20};
inline constexpr IndexTag kNcxLastChild{23, 1, 0x40};
inline constexpr IndexTag kNcxPosFid{6, 2, 0x80}; // KF8 only

// The index record entry of `entry`, number `number` in index order: its
// offset, length, label (added to `labels`) and depth, then its parent and
// children where it has them.
IndexRecordEntry ncxRecordEntry(std::size_t number, const IndexEntry& entry, CncxWriter& labels);

// Builds the INDX header record, the INDX data records and the CNCX
// records, in that order. `entries` must already be in index order (all
// top-level entries first, then each deeper level; children of one parent
// next to each other). Records stay below 64 KB; labels are cut at 500
// bytes on a character boundary. A book without nested entries gets the
// flat four-tag layout. Nothing is built for an empty list.
std::vector<Bytes> buildNcxIndex(const std::vector<IndexEntry>& entries);

} // namespace folvara::mobi
