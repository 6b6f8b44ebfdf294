// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/NcxIndex.h"

#include <cstdio>

namespace folvara::mobi
{

namespace
{

// Encodes table of contents entries as index records. buildNcxIndex() picks one tag layout for the
// whole book, ncxRecordEntry() turns each entry into a control byte and values, and the labels
// gather in one shared writer that is emptied after the last entry.
const std::vector<IndexTag> kFlatTags = {kNcxOffset, kNcxLength, kNcxLabel, kNcxDepth};
// The order must match the order in which ncxRecordEntry() pushes its values.
const std::vector<IndexTag> kNestedTags = {kNcxOffset, kNcxLength,     kNcxLabel,    kNcxDepth,
                                           kNcxParent, kNcxFirstChild, kNcxLastChild};

} // namespace

std::string ncxEntryLabel(std::size_t number)
{
    char text[16];
    int digits = std::snprintf(text, sizeof text, "%zX", number);
    std::string label(text, static_cast<std::size_t>(digits));
    // 10 gives "A" and becomes "0A"; 256 gives "100" and becomes "0100".
    if (label.size() % 2)
        label.insert(label.begin(), '0');
    return label;
}

IndexRecordEntry ncxRecordEntry(std::size_t number, const IndexEntry& entry, CncxWriter& labels)
{
    IndexRecordEntry record{ncxEntryLabel(number),
                            kNcxOffset.mask | kNcxLength.mask | kNcxLabel.mask | kNcxDepth.mask,
                            {entry.offset, entry.length, labels.add(entry.label), entry.depth}};
    if (entry.parent >= 0) {
        record.control |= kNcxParent.mask;
        record.values.push_back(static_cast<std::uint32_t>(entry.parent));
    }
    // `firstChild` decides for both, so `lastChild` must be set with it. A top-level entry with
    // children 3 to 5 gets control 0x6F and six values ending in 3, 5.
    if (entry.firstChild >= 0) {
        record.control |= kNcxFirstChild.mask | kNcxLastChild.mask;
        record.values.push_back(static_cast<std::uint32_t>(entry.firstChild));
        record.values.push_back(static_cast<std::uint32_t>(entry.lastChild));
    }
    return record;
}

std::vector<Bytes> buildNcxIndex(const std::vector<IndexEntry>& entries)
{
    // A book without nested entries keeps the flat four-tag layout.
    bool nested = false;
    for (const IndexEntry& entry : entries)
        nested = nested || entry.parent >= 0 || entry.firstChild >= 0 || entry.depth > 0;

    CncxWriter labels;
    std::vector<IndexRecordEntry> records;
    for (std::size_t i = 0; i < entries.size(); ++i)
        records.push_back(ncxRecordEntry(i, entries[i], labels));
    return buildIndexRecords(nested ? kNestedTags : kFlatTags, records, labels.take());
}

} // namespace folvara::mobi
