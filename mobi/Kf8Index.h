// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The index records of a KF8 part: the skeleton, fragment, NCX and guide
// indexes share one record layout (INDX header record, INDX data records,
// CNCX string records); only their tags differ.
#include "mobi/ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::mobi
{

// One tag of an index's TAGX table. All our indexes use one control byte.
struct IndexTag {
    std::uint8_t tag = 0;
    std::uint8_t valuesPerEntry = 1;
    std::uint8_t mask = 0;
};

struct IndexRecordEntry {
    std::string label; // at most 255 bytes
    std::uint8_t control = 0;
    std::vector<std::uint32_t> values; // every present tag's values, in TAGX order
};

// The strings of an index (labels, selectors), packed into CNCX records of
// less than 64 KB. A string's offset names its record in the upper half.
class CncxWriter
{
  public:
    // Adds `text` (cut at 500 bytes on a character boundary) and returns its offset.
    std::uint32_t add(const std::string& text);
    bool empty() const { return records_.front().empty(); }
    // The records, each padded to a multiple of 4 bytes.
    std::vector<Bytes> take();

  private:
    std::vector<Bytes> records_{1};
};

// Builds the header record, the data records (each below 64 KB and 10 000
// entries) and then the given CNCX records. `entries` must be in label
// order. Nothing is built for an empty list.
std::vector<Bytes> buildIndexRecords(const std::vector<IndexTag>& tags, const std::vector<IndexRecordEntry>& entries,
                                     std::vector<Bytes> cncx);

} // namespace folvara::mobi
