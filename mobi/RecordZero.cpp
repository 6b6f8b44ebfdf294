// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/RecordZero.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace folvara::mobi
{

namespace
{

// Serialises a BookHeader into the bytes of record 0 and maps language tags to the locale numbers
// stored there. buildRecordZero writes strictly front to back, so a field's offset is simply the
// sum of what was written before it, and adding or dropping one write shifts all that follow. Two
// values are not known when their place is reached, the full name offset and the EXTH length; they
// go in as zero and are patched later. The two lengths here count from "MOBI" at offset 16, so the
// EXTH block starts at 16 + 232 = 248, or at 16 + 264 = 280.
constexpr std::uint32_t kMobiHeaderLength = 232;
constexpr std::uint32_t kLongMobiHeaderLength = 264;

} // namespace

// Stores the bytes of the string without a terminating zero; the length written with the record
// marks its end.
ExthRecord ExthRecord::text(std::uint32_t type, const std::string& value)
{
    return {type, Bytes(value.begin(), value.end())};
}

// The value takes four bytes, so with its type and length the record fills 12 bytes of the EXTH
// block.
ExthRecord ExthRecord::number(std::uint32_t type, std::uint32_t value)
{
    ByteWriter writer;
    writer.u32(value);
    return {type, writer.take()};
}

// Record numbers, counts and flags are copied as given, so the caller must have settled the layout
// of the whole file first.
Bytes buildRecordZero(const BookHeader& h)
{
    ByteWriter r;
    // PalmDOC header.
    r.u16(h.compression == Compression::PalmDoc ? 2 : 1);
    r.u16(0);
    r.u32(h.textLength);
    r.u16(h.textRecordCount);
    r.u16(static_cast<std::uint16_t>(kTextRecordSize));
    r.u16(0); // not encrypted
    r.u16(0);

    // MOBI header; offsets in the comments count from the start of record 0.
    r.append("MOBI");                                                // 16
    r.u32(h.longHeader ? kLongMobiHeaderLength : kMobiHeaderLength); // 20
    r.u32(2);                                                        // 24: book
    r.u32(65001);                                                    // 28: UTF-8
    r.u32(h.uniqueId);                                               // 32
    r.u32(h.version);                                                // 36: file version
    for (int i = 0; i < 10; ++i)                                     // 40-79: dictionary and extra indexes
        r.u32(kNullRecord);
    r.u32(h.firstNonBookRecord); // 80
    const std::size_t fullNameOffsetField = r.size();
    r.u32(0);                                             // 84: full name offset, patched below
    // Counted in bytes, not characters, and without the two zero bytes that follow the name.
    r.u32(static_cast<std::uint32_t>(h.fullName.size())); // 88
    r.u32(h.locale);                                      // 92
    r.u32(0);                                             // 96
    r.u32(0);                                             // 100
    r.u32(h.version);                                     // 104: minimum reader version
    r.u32(h.firstImageRecord);                            // 108
    r.u32(0);                                             // 112: HUFF
    r.u32(0);                                             // 116
    r.u32(0);                                             // 120
    r.u32(0);                                             // 124
    r.u32(h.exthFlags);                                   // 128
    r.fill(0, 32);                                        // 132
    r.u32(kNullRecord);                                   // 164
    r.u32(kNullRecord);                                   // 168: DRM offset
    r.u32(0);                                             // 172
    r.u32(0);                                             // 176
    r.u32(0);                                             // 180
    r.fill(0, 8);                                         // 184
    // Both branches write eight bytes, which keeps the fields from offset 200 on in the same place
    // for either version.
    if (h.version >= 8) {
        r.u32(h.fdstRecord); // 192
        r.u32(h.flowCount);  // 196
    } else {
        r.u16(1);                   // 192: first content record
        r.u16(h.lastContentRecord); // 194
        r.u32(1);                   // 196
    }
    r.u32(h.fcisRecord);     // 200
    r.u32(1);                // 204
    r.u32(h.flisRecord);     // 208
    r.u32(1);                // 212
    r.fill(0, 8);            // 216
    r.u32(kNullRecord);      // 224: SRCS
    r.u32(0);                // 228
    r.fill(0xFF, 8);         // 232
    r.u32(h.extraFlags);     // 240: read as the u16 at 242
    r.u32(h.ncxIndexRecord); // 244
    if (h.longHeader) {
        r.u32(h.fragmentIndexRecord);                                  // 248
        r.u32(h.skeletonIndexRecord);                                  // 252
        r.u32(kNullRecord);                                            // 256: DATP
        r.u32(h.guideIndexRecord);                                     // 260
        for (std::uint32_t value : {kNullRecord, 0u, kNullRecord, 0u}) // 264
            r.u32(value);
    }

    // EXTH block.
    const std::size_t exthStart = r.size();
    r.append("EXTH");
    const std::size_t exthLengthField = r.size();
    r.u32(0);
    r.u32(static_cast<std::uint32_t>(h.exth.size()));
    for (const ExthRecord& record : h.exth) {
        r.u32(record.type);
        // The length covers the type and length fields too: a text of 2 bytes is stored as 10.
        r.u32(static_cast<std::uint32_t>(8 + record.data.size()));
        r.append(record.data);
    }
    // Patched before the padding, so the length leaves the padding out. With the short header and
    // a single 2-byte record it is 12 + 10 = 22, and the block ends at 248 + 22 = 270.
    r.patchU32(exthLengthField, static_cast<std::uint32_t>(r.size() - exthStart));
    r.padTo(4);

    // Must follow the padding, since the name starts on the padded boundary: 270 becomes 272 in
    // that example.
    r.patchU32(fullNameOffsetField, static_cast<std::uint32_t>(r.size()));
    r.append(h.fullName);
    r.fill(0, 2);
    r.padTo(4);
    return r.take();
}

// The language goes in the low ten bits and the region above them. An unlisted language gives 0
// whatever its region, while an unlisted region still gives the bare language number.
std::uint32_t localeOf(const std::string& languageTag)
{
    static const std::unordered_map<std::string, std::uint32_t> primary = {
        {"ar", 1},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},  {"en", 9},  {"es", 10},
        {"fi", 11}, {"fr", 12}, {"he", 13}, {"hu", 14}, {"is", 15}, {"it", 16}, {"ja", 17}, {"ko", 18},
        {"nl", 19}, {"no", 20}, {"nb", 20}, {"nn", 20}, {"pl", 21}, {"pt", 22}, {"ro", 24}, {"ru", 25},
        {"hr", 26}, {"sk", 27}, {"sv", 29}, {"th", 30}, {"tr", 31}, {"uk", 34}, {"sl", 36}, {"et", 37},
        {"lv", 38}, {"lt", 39}, {"vi", 42}, {"ca", 3},  {"bg", 2},  {"fa", 41},
    };
    static const std::unordered_map<std::string, std::uint32_t> regions = {
        {"en-us", 1}, {"en-gb", 2}, {"en-au", 3}, {"en-ca", 4}, {"en-nz", 5}, {"en-ie", 6}, {"de-de", 1}, {"de-ch", 2},
        {"de-at", 3}, {"fr-fr", 1}, {"fr-be", 2}, {"fr-ca", 3}, {"fr-ch", 4}, {"es-es", 1}, {"es-mx", 2}, {"pt-br", 1},
        {"pt-pt", 2}, {"zh-tw", 1}, {"zh-cn", 2}, {"it-it", 1}, {"it-ch", 2}, {"nl-nl", 1}, {"nl-be", 2},
    };
    std::string tag = languageTag;
    // Brings "pt_BR" to the "pt-br" form of the table keys. The parameter is unsigned char because
    // std::tolower is undefined for negative values.
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return c == '_' ? '-' : std::tolower(c); });
    // Without a hyphen find() gives npos and substr() takes the whole tag, so "en" works as well
    // as "en-gb".
    const auto language = primary.find(tag.substr(0, tag.find('-')));
    if (language == primary.end())
        return 0;
    // Only the first five characters count: "en-gb-oed" still finds "en-gb", but "zh-hant-tw"
    // looks up "zh-ha" and gets no region.
    const auto region = regions.find(tag.substr(0, 5));
    const std::uint32_t sub = region == regions.end() || tag.size() < 5 ? 0 : region->second;
    // "de-at" gives 7 | (3 << 10) = 0x0C07. The language numbers stay below 1024, so the two parts
    // cannot overlap.
    return language->second | (sub << 10);
}

} // namespace folvara::mobi
