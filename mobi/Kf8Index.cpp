// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8Index.h"

#include "base/Utf8.h"
#include "mobi/VarInt.h"

using folvara::base::utf8CutPoint;

namespace folvara::mobi
{

namespace
{

// Serialises a whole index into finished records held in memory. Entries are encoded one by one
// and packed into data records, and once their number, entry counts and last labels are known the
// header record is written; the result lists the header first, then the data records, then the
// string records. CncxWriter is filled beforehand, because entries store the offsets that its add
// returns, and its take result is passed in at the end. Offsets that depend on later content are
// written as zero and patched.
constexpr std::uint32_t kHeaderLength = 192;
constexpr std::uint32_t kNull = 0xFFFFFFFF;
constexpr std::size_t kRecordLimit = 0xFC00;     // writers start a new record at about 63 KB
constexpr std::size_t kEntriesPerRecord = 10000; // readers accept no more
constexpr std::size_t kMaxString = 500;

struct DataRecord {
    Bytes entries;
    std::vector<std::uint16_t> starts; // relative to the entry block
    std::string lastLabel;
};

// Lays an entry out as length byte, label, control byte and values. "SKEL0000000000" becomes 0x0E,
// its 14 characters, the control byte and then each value as a variable-width number. The length
// has a single byte, hence the 255-byte limit on labels.
Bytes encodeEntry(const IndexRecordEntry& entry)
{
    Bytes encoded;
    encoded.push_back(static_cast<std::uint8_t>(entry.label.size()));
    encoded.insert(encoded.end(), entry.label.begin(), entry.label.end());
    encoded.push_back(entry.control);
    for (std::uint32_t value : entry.values)
        appendForwardVwi(encoded, value);
    return encoded;
}

} // namespace

// Stores a length-prefixed string. The offset is taken before the string is appended, so it points
// at the length prefix: a string placed at byte 20 of the second record gets 0x10014. Equal texts
// are stored again on each call.
std::uint32_t CncxWriter::add(const std::string& text)
{
    const std::size_t end = utf8CutPoint(text, kMaxString);
    Bytes item;
    appendForwardVwi(item, static_cast<std::uint32_t>(end));
    item.insert(item.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
    if (records_.back().size() + item.size() > kRecordLimit)
        records_.emplace_back();
    const auto offset = static_cast<std::uint32_t>(records_.back().size() + 0x10000 * (records_.size() - 1));
    records_.back().insert(records_.back().end(), item.begin(), item.end());
    return offset;
}

// Padding is left until now and goes after the last string, so offsets already handed out stay
// right. The records are moved out, so the writer must not be used afterwards.
std::vector<Bytes> CncxWriter::take()
{
    for (Bytes& record : records_)
        while (record.size() % 4)
            record.push_back(0);
    return std::move(records_);
}

std::vector<Bytes> buildIndexRecords(const std::vector<IndexTag>& tags, const std::vector<IndexRecordEntry>& entries,
                                     std::vector<Bytes> cncx)
{
    if (entries.empty())
        return {};

    std::vector<DataRecord> data(1);
    for (const IndexRecordEntry& entry : entries) {
        const Bytes encoded = encodeEntry(entry);
        DataRecord* record = &data.back();
        // Size of the finished record if this entry joins it: header, entries, an allowance of 8
        // for the IDXT tag and alignment, and two bytes per start. The limit lies 1 KB below 64
        // KB, which keeps the 16-bit offsets in range.
        const std::size_t projected =
            kHeaderLength + record->entries.size() + encoded.size() + 8 + 2 * (record->starts.size() + 1);
        // An empty record takes its entry whatever the size, so no record is left without entries.
        // The pointer is set anew because growing `data` may move its elements.
        if (!record->starts.empty() && (projected > kRecordLimit || record->starts.size() >= kEntriesPerRecord))
            record = &data.emplace_back();
        record->starts.push_back(static_cast<std::uint16_t>(record->entries.size()));
        record->entries.insert(record->entries.end(), encoded.begin(), encoded.end());
        record->lastLabel = entry.label;
    }

    std::vector<Bytes> records;
    ByteWriter header;
    header.append("INDX");
    header.u32(kHeaderLength);
    header.u32(0); // 8
    header.u32(0); // 12: normal index
    header.u32(2); // 16
    const std::size_t idxtField = header.size();
    header.u32(0);                                          // 20: IDXT offset, patched below
    header.u32(static_cast<std::uint32_t>(data.size()));    // 24: data records
    header.u32(65001);                                      // 28: UTF-8
    header.u32(kNull);                                      // 32: language
    header.u32(static_cast<std::uint32_t>(entries.size())); // 36: all entries
    header.u32(0);                                          // 40: ORDT
    header.u32(0);                                          // 44: LIGT
    header.u32(0);                                          // 48: LIGT count
    header.u32(static_cast<std::uint32_t>(cncx.size()));    // 52: CNCX records
    // The fields so far end at byte 56. Filling up to 180 and then to 192 puts TAGX exactly where
    // the field at 180 says it is.
    header.fill(0, 180 - header.size());
    header.u32(kHeaderLength); // 180: TAGX offset
    header.fill(0, kHeaderLength - header.size());

    header.append("TAGX");
    // Twelve bytes of TAGX header plus four per row, counting the closing row: four tags give 32.
    header.u32(static_cast<std::uint32_t>(12 + 4 * (tags.size() + 1)));
    header.u32(1); // control bytes
    for (const IndexTag& tag : tags) {
        header.u8(tag.tag);
        header.u8(tag.valuesPerEntry);
        header.u8(tag.mask);
        header.u8(0);
    }
    header.append(Bytes{0, 0, 0, 1});

    std::vector<std::uint16_t> geometry;
    for (const DataRecord& record : data) {
        // Remembers where each data record's summary (last label and entry count) begins, for the
        // IDXT list that follows.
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
        writer.append("INDX");
        writer.u32(kHeaderLength);
        writer.u32(0); // 8
        writer.u32(1); // 12
        writer.u32(0); // 16
        const std::size_t idxt = writer.size();
        writer.u32(0); // 20: IDXT offset, patched below
        writer.u32(static_cast<std::uint32_t>(record.starts.size()));
        writer.u32(kNull);
        writer.u32(kNull);
        writer.fill(0, kHeaderLength - writer.size());
        writer.append(record.entries);
        writer.padTo(4);
        writer.patchU32(idxt, static_cast<std::uint32_t>(writer.size()));
        writer.append("IDXT");
        // Starts were counted from the entry block, which follows the header, so the header length
        // is added here.
        for (std::uint16_t start : record.starts)
            writer.u16(static_cast<std::uint16_t>(kHeaderLength + start));
        writer.padTo(4);
        records.push_back(writer.take());
    }
    for (Bytes& record : cncx)
        records.push_back(std::move(record));
    return records;
}

} // namespace folvara::mobi
