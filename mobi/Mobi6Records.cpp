// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Mobi6Records.h"

#include "mobi/ClosingRecords.h"

#include <algorithm>

#ifndef FOLVARA_VERSION_MAJOR
// Turns finished markup, table of contents and pictures into the complete record list of a MOBI 6
// part. The text and index records are built first, because their counts fix the record numbers in
// the header. The header and its EXTH metadata are filled next, and record 0 is built from them.
// The records are then appended in the order the numbering assumed, so the header's numbers and
// the append order must change together.
#define FOLVARA_VERSION_MAJOR 0
// Only the major number is tested, so a build that sets it must set the minor and patch numbers
// too.
#define FOLVARA_VERSION_MINOR 0
#define FOLVARA_VERSION_PATCH 0
#endif

namespace folvara::mobi
{

namespace
{

// Records after the images: FLIS, FCIS and the end marker.
constexpr std::size_t kClosingRecords = 3;

// The zero byte mixed between title and text keeps title "ab" with text "c" from hashing like
// title "a" with text "bc". The result rests on these two inputs alone, so equal books get equal
// ids.
std::uint32_t stableId(const std::string& title, const std::string& text)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    auto mix = [&hash](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 16777619u;
        }
    };
    mix(title);
    // The length is given because a view made from the bare literal would end at the zero and mix
    // nothing.
    mix(std::string_view("\0", 1));
    mix(text);
    return hash;
}
// The book's UUID ("urn:uuid:" taken off), from the first identifier that is one.
std::string uuidOf(const Metadata& metadata)
{
    for (const Identifier& identifier : metadata.identifiers) {
        std::string scheme = identifier.scheme;
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        // This prefix counts whatever the scheme says; a value without it is taken only when the
        // scheme is "uuid" in any letter case.
        if (identifier.value.rfind("urn:uuid:", 0) == 0)
            return identifier.value.substr(9);
        if (scheme == "uuid" && !identifier.value.empty())
            return identifier.value;
    }
    return {};
}

// An identifier qualifies by its scheme or its prefix and is then reduced to digits and X, so
// "978-0-306-40615-7" gives "9780306406157". Only the length is tested, not the check digit; any
// other length moves on to the next identifier.
std::string isbnOf(const Metadata& metadata)
{
    for (const Identifier& identifier : metadata.identifiers) {
        std::string value = identifier.value;
        std::string scheme = identifier.scheme;
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool prefixed = value.rfind("urn:isbn:", 0) == 0;
        if (scheme != "isbn" && !prefixed)
            continue;
        if (prefixed)
            value = value.substr(9);
        std::string digits;
        for (char c : value)
            if ((c >= '0' && c <= '9') || c == 'X' || c == 'x')
                digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (digits.size() == 10 || digits.size() == 13)
            return digits;
    }
    return {};
}
void addMetadata(const Metadata& metadata, std::vector<ExthRecord>& exth)
{
    for (const std::string& creator : metadata.creators)
        exth.push_back(ExthRecord::text(kExthAuthor, creator));
    if (!metadata.publisher.empty())
        exth.push_back(ExthRecord::text(kExthPublisher, metadata.publisher));
    if (!metadata.description.empty())
        exth.push_back(ExthRecord::text(kExthDescription, metadata.description));
    if (const std::string isbn = isbnOf(metadata); !isbn.empty())
        exth.push_back(ExthRecord::text(kExthIsbn, isbn));
    // Readers tell books apart by these; a document always gives the same.
    if (const std::string uuid = uuidOf(metadata); !uuid.empty()) {
        exth.push_back(ExthRecord::text(kExthSource, "urn:uuid:" + uuid));
        exth.push_back(ExthRecord::text(kExthAsin, uuid));
    }
    for (const std::string& subject : metadata.subjects)
        exth.push_back(ExthRecord::text(kExthSubject, subject));
    if (!metadata.date.empty())
        exth.push_back(ExthRecord::text(kExthPublishingDate, metadata.date));
}

} // namespace

std::optional<Mobi6Records> buildMobi6Records(const OpfPackage& package, const BuildOptions& options,
                                              const Markup& markup, const std::vector<IndexEntry>& toc,
                                              const BookPictures& pictures, std::uint32_t startOffset,
                                              Diagnostics& diagnostics)
{
    std::vector<TbsEntry> tbs;
    for (std::size_t i = 0; i < toc.size(); ++i)
        if (toc[i].depth == 0)
            tbs.push_back({static_cast<std::uint32_t>(i), toc[i].offset, toc[i].length});
    std::vector<Bytes> textRecords = buildTextRecords(markup.text, options.compression, toc.empty() ? nullptr : &tbs);
    std::vector<Bytes> indexRecords = buildNcxIndex(toc);
    const std::vector<const ConvertedImage*>& imageRecords = pictures.records;

    const std::size_t recordCount =
        1 + textRecords.size() + indexRecords.size() + imageRecords.size() + kClosingRecords;
    // Must come before the casts below: it keeps the record numbers within 16 bits and the text
    // length within 32.
    if (recordCount > kMaxRecords || markup.text.size() > 0xFFFFFFFFu - kTextRecordSize) {
        diagnostics.error(package.fileName, "the book is too large for a MOBI file");
        return std::nullopt;
    }

    const Metadata& metadata = package.metadata;
    const std::string title = metadata.title.empty() ? "Untitled" : metadata.title;
    BookHeader header;
    header.compression = options.compression;
    header.textLength = static_cast<std::uint32_t>(markup.text.size());
    header.textRecordCount = static_cast<std::uint16_t>(textRecords.size());
    header.uniqueId = stableId(title, markup.text);
    // Worked numbers for 10 text, 3 index and 2 image records: text is 1 to 10, the index starts
    // at 11, images at 14, FLIS is 16, FCIS 17 and the end marker 18, which makes 19 records.
    header.firstNonBookRecord = static_cast<std::uint32_t>(1 + textRecords.size());
    header.locale = localeOf(metadata.language);
    header.ncxIndexRecord = indexRecords.empty() ? kNullRecord : header.firstNonBookRecord;
    const auto firstImage = static_cast<std::uint32_t>(header.firstNonBookRecord + indexRecords.size());
    header.firstImageRecord = imageRecords.empty() ? kNullRecord : firstImage;
    header.flisRecord = static_cast<std::uint32_t>(firstImage + imageRecords.size());
    header.fcisRecord = header.flisRecord + 1;
    // The record just before FLIS: the last image, or the last index or text record when there are
    // no images.
    header.lastContentRecord = static_cast<std::uint16_t>(header.flisRecord - 1);
    // Has to agree with the `toc.empty()` test that chose what buildTextRecords() was given, since
    // the flags describe the extra data in the text records.
    header.extraFlags = toc.empty() ? kExtraMultibyte : kExtraMultibyte | kExtraIndexData;
    header.fullName = title;

    auto& exth = header.exth;
    addMetadata(metadata, exth);
    exth.push_back(ExthRecord::number(kExthStartReading, startOffset));
    if (pictures.hasCover()) {
        // The cover offset is coverRecindex() less one, so 1 becomes 0. The thumbnail index is
        // dereferenced on hasCover() alone, so a cover must come with one.
        exth.push_back(ExthRecord::number(kExthCoverOffset, pictures.coverRecindex() - 1));
        exth.push_back(ExthRecord::number(kExthThumbnailOffset, *pictures.thumbnailIndex));
        exth.push_back(ExthRecord::number(kExthHasFakeCover, 0));
    }
    exth.push_back(ExthRecord::number(kExthCreatorSoftware, kCreatorSoftwareLinuxBuilder));
    exth.push_back(ExthRecord::number(kExthCreatorMajor, FOLVARA_VERSION_MAJOR));
    exth.push_back(ExthRecord::number(kExthCreatorMinor, FOLVARA_VERSION_MINOR));
    exth.push_back(ExthRecord::number(kExthCreatorBuild, FOLVARA_VERSION_PATCH));
    exth.push_back(ExthRecord::text(kExthDocumentType, options.documentType));
    exth.push_back(ExthRecord::text(kExthUpdatedTitle, title));
    if (!metadata.language.empty())
        exth.push_back(ExthRecord::text(kExthLanguage, metadata.language));
    // Readers turn the pages of a right-to-left book the other way.
    if (package.pageProgressionDirection == "rtl" || package.pageProgressionDirection == "ltr")
        exth.push_back(ExthRecord::text(kExthPageProgressionDirection, package.pageProgressionDirection));

    Mobi6Records result;
    // Copied before the joint fields are set. `exth` refers to `header`, so records added below do
    // not reach this copy.
    result.plainHeader = header;
    if (options.joint) {
        // The KF8 record 0 follows the boundary record that replaces the end marker.
        header.longHeader = true;
        header.exthFlags = kExthFlagsJointMobi6;
        // Records count from 0, so the total is the number of the first one after this part: 19
        // records put the KF8 record 0 at 19.
        exth.push_back(ExthRecord::number(kExthKf8Boundary, static_cast<std::uint32_t>(recordCount)));
        exth.push_back(ExthRecord::number(kExthResourceCount, static_cast<std::uint32_t>(imageRecords.size())));
    }

    std::vector<Bytes>& records = result.records;
    records.reserve(recordCount);
    records.push_back(buildRecordZero(header));
    for (Bytes& record : textRecords)
        records.push_back(std::move(record));
    for (Bytes& record : indexRecords)
        records.push_back(std::move(record));
    for (const ConvertedImage* image : imageRecords)
        records.push_back(image->data);
    // These three are the ones kClosingRecords counts; another one here would need the constant
    // and the numbers above changed.
    records.push_back(flisRecord());
    records.push_back(fcisRecord(header.textLength, FcisForm::Mobi6));
    records.push_back(endOfFileRecord());
    return result;
}

} // namespace folvara::mobi
