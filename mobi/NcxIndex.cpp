#include "mobi/NcxIndex.h"

#include "mobi/VarInt.h"

#include <cstdio>

namespace folvara::mobi {

namespace {

constexpr std::uint32_t kIndexHeaderLength = 192;
constexpr std::uint32_t kNull = 0xFFFFFFFF;
constexpr std::size_t kRecordLimit = 0xFC00;     // writers start a new record at about 63 KB
constexpr std::size_t kEntriesPerRecord = 10000; // readers accept no more
constexpr std::size_t kMaxLabel = 500;

struct TagDefinition {
    std::uint8_t tag;
    std::uint8_t mask;
};

constexpr TagDefinition kFlatTags[] = {{1, 0x01}, {2, 0x02}, {3, 0x04}, {4, 0x08}};
constexpr TagDefinition kNestedTags[] = {{1, 0x01}, {2, 0x02}, {3, 0x04}, {4, 0x08}, {21, 0x10}, {22, 0x20}, {23, 0x40}};

std::string labelOf(std::size_t number)
{
    char text[16];
    int digits = std::snprintf(text, sizeof text, "%zX", number);
    std::string label(text, static_cast<std::size_t>(digits));
    if (label.size() % 2)
        label.insert(label.begin(), '0');
    return label;
}

std::string cutLabel(const std::string& label)
{
    if (label.size() <= kMaxLabel)
        return label;
    std::size_t end = kMaxLabel;
    while (end > 0 && (static_cast<unsigned char>(label[end]) & 0xC0) == 0x80)
        --end;
    return label.substr(0, end);
}

void writeIndexHeaderStart(ByteWriter& record)
{
    record.append("INDX");
    record.u32(kIndexHeaderLength);
}

} // namespace

std::vector<Bytes> buildNcxIndex(const std::vector<IndexEntry>& entries)
{
    if (entries.empty())
        return {};
    bool nested = false;
    for (const IndexEntry& entry : entries)
        nested = nested || entry.parent >= 0 || entry.firstChild >= 0 || entry.depth > 0;

    // Labels into CNCX records.
    std::vector<Bytes> cncx(1);
    std::vector<std::uint32_t> labelOffsets;
    for (const IndexEntry& entry : entries) {
        const std::string label = cutLabel(entry.label);
        Bytes item;
        appendForwardVwi(item, static_cast<std::uint32_t>(label.size()));
        item.insert(item.end(), label.begin(), label.end());
        if (cncx.back().size() + item.size() > kRecordLimit)
            cncx.emplace_back();
        labelOffsets.push_back(static_cast<std::uint32_t>(cncx.back().size() + 0x10000 * (cncx.size() - 1)));
        cncx.back().insert(cncx.back().end(), item.begin(), item.end());
    }
    for (Bytes& record : cncx)
        while (record.size() % 4)
            record.push_back(0);

    // Entries into data records.
    struct DataRecord {
        Bytes entries;
        std::vector<std::uint16_t> starts; // relative to the entry block
        std::string lastLabel;
    };
    std::vector<DataRecord> data(1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& entry = entries[i];
        const std::string label = labelOf(i);
        Bytes encoded;
        encoded.push_back(static_cast<std::uint8_t>(label.size()));
        encoded.insert(encoded.end(), label.begin(), label.end());
        std::uint8_t control = 0x0F;
        if (nested) {
            if (entry.parent >= 0)
                control |= 0x10;
            if (entry.firstChild >= 0)
                control |= 0x60;
        }
        encoded.push_back(control);
        appendForwardVwi(encoded, entry.offset);
        appendForwardVwi(encoded, entry.length);
        appendForwardVwi(encoded, labelOffsets[i]);
        appendForwardVwi(encoded, entry.depth);
        if (nested) {
            if (entry.parent >= 0)
                appendForwardVwi(encoded, static_cast<std::uint32_t>(entry.parent));
            if (entry.firstChild >= 0) {
                appendForwardVwi(encoded, static_cast<std::uint32_t>(entry.firstChild));
                appendForwardVwi(encoded, static_cast<std::uint32_t>(entry.lastChild));
            }
        }
        DataRecord* record = &data.back();
        const std::size_t projected = kIndexHeaderLength + record->entries.size() + encoded.size() + 8 + 2 * (record->starts.size() + 1);
        if (!record->starts.empty() && (projected > kRecordLimit || record->starts.size() >= kEntriesPerRecord))
            record = &data.emplace_back();
        record->starts.push_back(static_cast<std::uint16_t>(record->entries.size()));
        record->entries.insert(record->entries.end(), encoded.begin(), encoded.end());
        record->lastLabel = label;
    }

    std::vector<Bytes> records;

    // Header record: fixed header, TAGX, geometry of the data records, IDXT.
    ByteWriter header;
    writeIndexHeaderStart(header);
    header.u32(0);                                    // 8
    header.u32(0);                                    // 12: normal index
    header.u32(2);                                    // 16
    const std::size_t idxtField = header.size();
    header.u32(0);                                    // 20: IDXT offset, patched below
    header.u32(static_cast<std::uint32_t>(data.size())); // 24
    header.u32(65001);                                // 28: UTF-8
    header.u32(kNull);                                // 32: language
    header.u32(static_cast<std::uint32_t>(entries.size())); // 36
    header.u32(0);                                    // 40: ORDT
    header.u32(0);                                    // 44: LIGT
    header.u32(0);                                    // 48: LIGT count
    header.u32(static_cast<std::uint32_t>(cncx.size())); // 52
    header.fill(0, 180 - header.size());
    header.u32(kIndexHeaderLength);                   // 180: TAGX offset
    header.fill(0, kIndexHeaderLength - header.size());

    const auto& tags = nested ? std::vector<TagDefinition>(std::begin(kNestedTags), std::end(kNestedTags))
                              : std::vector<TagDefinition>(std::begin(kFlatTags), std::end(kFlatTags));
    header.append("TAGX");
    header.u32(static_cast<std::uint32_t>(12 + 4 * (tags.size() + 1)));
    header.u32(1); // control bytes
    for (const TagDefinition& tag : tags) {
        header.u8(tag.tag);
        header.u8(1);
        header.u8(tag.mask);
        header.u8(0);
    }
    header.append(Bytes{0, 0, 0, 1});

    std::vector<std::uint16_t> geometry;
    for (const DataRecord& record : data) {
        geometry.push_back(static_cast<std::uint16_t>(header.size()));
        header.u8(static_cast<std::uint8_t>(record.lastLabel.size()));
        header.append(record.lastLabel);
        header.u16(static_cast<std::uint16_t>(record.starts.size()));
    }
    header.padTo(4);
    header.patchU32(idxtField, static_cast<std::uint32_t>(header.size()));
    header.append("IDXT");
    for (std::uint16_t offset : geometry)
        header.u16(offset);
    header.padTo(4);
    records.push_back(header.take());

    for (const DataRecord& record : data) {
        ByteWriter writer;
        writeIndexHeaderStart(writer);
        writer.u32(0);  // 8
        writer.u32(1);  // 12
        writer.u32(0);  // 16
        const std::size_t idxt = writer.size();
        writer.u32(0);  // 20: IDXT offset, patched below
        writer.u32(static_cast<std::uint32_t>(record.starts.size())); // 24
        writer.u32(kNull);
        writer.u32(kNull);
        writer.fill(0, kIndexHeaderLength - writer.size());
        writer.append(record.entries);
        writer.padTo(4);
        writer.patchU32(idxt, static_cast<std::uint32_t>(writer.size()));
        writer.append("IDXT");
        for (std::uint16_t start : record.starts)
            writer.u16(static_cast<std::uint16_t>(kIndexHeaderLength + start));
        writer.padTo(4);
        records.push_back(writer.take());
    }

    for (Bytes& record : cncx)
        records.push_back(std::move(record));
    return records;
}

} // namespace folvara::mobi
