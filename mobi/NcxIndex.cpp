#include "mobi/NcxIndex.h"

#include "mobi/Kf8Index.h"

#include <cstdio>

namespace folvara::mobi
{

namespace
{

const std::vector<IndexTag> kFlatTags = {{1, 1, 0x01}, {2, 1, 0x02}, {3, 1, 0x04}, {4, 1, 0x08}};
const std::vector<IndexTag> kNestedTags = {{1, 1, 0x01},  {2, 1, 0x02},  {3, 1, 0x04}, {4, 1, 0x08},
                                           {21, 1, 0x10}, {22, 1, 0x20}, {23, 1, 0x40}};

} // namespace

std::string ncxEntryLabel(std::size_t number)
{
    char text[16];
    int digits = std::snprintf(text, sizeof text, "%zX", number);
    std::string label(text, static_cast<std::size_t>(digits));
    if (label.size() % 2)
        label.insert(label.begin(), '0');
    return label;
}

std::vector<Bytes> buildNcxIndex(const std::vector<IndexEntry>& entries)
{
    bool nested = false;
    for (const IndexEntry& entry : entries)
        nested = nested || entry.parent >= 0 || entry.firstChild >= 0 || entry.depth > 0;

    CncxWriter labels;
    std::vector<IndexRecordEntry> records;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& entry = entries[i];
        IndexRecordEntry record{
            ncxEntryLabel(i), 0x0F, {entry.offset, entry.length, labels.add(entry.label), entry.depth}};
        if (nested && entry.parent >= 0) {
            record.control |= 0x10;
            record.values.push_back(static_cast<std::uint32_t>(entry.parent));
        }
        if (nested && entry.firstChild >= 0) {
            record.control |= 0x60;
            record.values.push_back(static_cast<std::uint32_t>(entry.firstChild));
            record.values.push_back(static_cast<std::uint32_t>(entry.lastChild));
        }
        records.push_back(std::move(record));
    }
    return buildIndexRecords(nested ? kNestedTags : kFlatTags, records, labels.take());
}

} // namespace folvara::mobi
