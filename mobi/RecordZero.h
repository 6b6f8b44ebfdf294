// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Record 0 of a MOBI 6 book: PalmDOC header, MOBI header, EXTH, full name.
#include "mobi/ByteWriter.h"
#include "mobi/TextRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::mobi
{

inline constexpr std::uint32_t kNullRecord = 0xFFFFFFFF;

// EXTH flags (MOBI header offset 128).
inline constexpr std::uint32_t kExthFlagAlwaysSet = 0x10;
inline constexpr std::uint32_t kExthFlagHasExth = 0x40;
inline constexpr std::uint32_t kExthFlagJointMobi6 = 0x800; // the MOBI 6 record 0 of a joint file
inline constexpr std::uint32_t kExthFlagsPlain = kExthFlagAlwaysSet | kExthFlagHasExth;
inline constexpr std::uint32_t kExthFlagsJointMobi6 = kExthFlagsPlain | kExthFlagJointMobi6;

// Extra record data flags (offset 240): the trailing entries of text records.
inline constexpr std::uint16_t kExtraMultibyte = 0x1;
inline constexpr std::uint16_t kExtraIndexData = 0x2; // TBS entries, written when an NCX index exists

// EXTH 204: the creator software code of the command-line builder on Linux.
inline constexpr std::uint32_t kCreatorSoftwareLinuxBuilder = 201;

// EXTH record types we write.
enum ExthType : std::uint32_t {
    kExthAuthor = 100,
    kExthPublisher = 101,
    kExthDescription = 103,
    kExthIsbn = 104,
    kExthSubject = 105,
    kExthPublishingDate = 106,
    kExthSource = 112,
    kExthAsin = 113,
    kExthStartReading = 116,
    kExthKf8Boundary = 121,
    kExthResourceCount = 125,
    kExthKf8CoverUri = 129,
    kExthKf8Unknown131 = 131,
    kExthCoverOffset = 201,
    kExthThumbnailOffset = 202,
    kExthHasFakeCover = 203,
    kExthCreatorSoftware = 204,
    kExthCreatorMajor = 205,
    kExthCreatorMinor = 206,
    kExthCreatorBuild = 207,
    kExthDocumentType = 501,
    kExthUpdatedTitle = 503,
    kExthLanguage = 524,
    kExthPageProgressionDirection = 527,
};

struct ExthRecord {
    std::uint32_t type = 0;
    Bytes data;

    static ExthRecord text(std::uint32_t type, const std::string& value);
    static ExthRecord number(std::uint32_t type, std::uint32_t value);
};

// Everything record 0 says about the rest of the file. Record numbers are
// absolute; kNullRecord where a part is missing.
struct BookHeader {
    Compression compression = Compression::PalmDoc;
    std::uint32_t textLength = 0;
    std::uint16_t textRecordCount = 0;
    std::uint32_t uniqueId = 0;
    std::uint32_t firstNonBookRecord = 0;
    std::uint32_t locale = 0;
    std::uint32_t firstImageRecord = kNullRecord;
    std::uint16_t lastContentRecord = 0;
    std::uint32_t fcisRecord = 0;
    std::uint32_t flisRecord = 0;
    std::uint32_t ncxIndexRecord = kNullRecord;
    std::uint16_t extraFlags = kExtraMultibyte;
    // KF8 records 0 and the MOBI 6 record 0 of a joint file have the
    // 264-byte header; a KF8 header (version 8) names its FDST and indexes.
    bool longHeader = false;
    std::uint32_t version = 6; // file version and minimum reader version
    std::uint32_t exthFlags = kExthFlagsPlain;
    std::uint32_t fdstRecord = kNullRecord;
    std::uint32_t flowCount = 1;
    std::uint32_t fragmentIndexRecord = kNullRecord;
    std::uint32_t skeletonIndexRecord = kNullRecord;
    std::uint32_t guideIndexRecord = kNullRecord;
    std::string fullName;
    std::vector<ExthRecord> exth;
};

// The MOBI header is 232 bytes long (264 with `longHeader`), UTF-8, with
// the header's version as file and minimum reader version; record 0 ends
// with the full name, two zero bytes and padding.
Bytes buildRecordZero(const BookHeader& header);

// The locale number for a language tag ("en-gb" gives 0x0809); 0 when the
// language is unknown.
std::uint32_t localeOf(const std::string& languageTag);

} // namespace folvara::mobi
