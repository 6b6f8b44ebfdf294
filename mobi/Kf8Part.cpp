// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8Part.h"

#include "mobi/ClosingRecords.h"
#include "mobi/Kf8Index.h"
#include "mobi/Kf8StyleSheet.h"
#include "mobi/TextRecords.h"
#include "mobi/XmlDocument.h"

#include <algorithm>
#include <cstdio>

namespace folvara::mobi
{

namespace
{

// Where a byte of a rebuilt document lies in flow 0 as stored: inside one
// of its fragments, or in its skeleton (after the fragments that precede it
// were taken out).
std::uint32_t storedOffset(const Kf8Text::File& file, const std::vector<Kf8Chunk>& chunks, std::uint32_t offset)
{
    // Example: a document stored at 1000 with a 200-byte skeleton and pieces at 100 (50 bytes) and
    // 170 (80 bytes). Offset 180 lies in the second piece, stored at 1250, and maps to 1260.
    // Offset 160 is skeleton with 50 bytes taken out before it, and maps to 1110.
    std::uint32_t removedBefore = 0;
    std::uint32_t fragmentStart = file.start + file.skeletonLength;
    for (const Kf8Chunk& chunk : chunks) {
        if (offset >= chunk.offset && offset < chunk.offset + chunk.length)
            return fragmentStart + (offset - chunk.offset);
        if (chunk.offset + chunk.length <= offset)
            removedBefore += chunk.length;
        fragmentStart += chunk.length;
    }
    return file.start + offset - removedBefore;
}

// Where the two numbers of a link's place holder begin.
constexpr std::size_t kFragmentDigitsAt = std::string_view("kindle:pos:fid:").size();
constexpr std::size_t kOffsetDigitsAt = kFragmentDigitsAt + std::string_view("0000:off:").size();

// Overwrites digits in place. The text keeps its length only while the value fits: four digits
// reach 1048575, and ten hold any 32-bit value. A longer number would shift everything stored
// after it.
void writeBase32(std::string& text, std::size_t at, std::uint32_t value, std::size_t width)
{
    const std::string digits = base32(value, width);
    text.replace(at, width, digits);
}

// Ten digits hold any 32-bit number, and the leading zeros make text order equal number order, as
// buildIndexRecords needs: "0000000950" sorts before "0000001200".
std::string decimalLabel(std::uint32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%010u", number);
    return text;
}

// KF8 text records carry the same index data as MOBI 6 ones, with the
// value 8 in place of 0 after the first number.
Bytes kf8TbsEntry(const std::vector<TbsEntry>& entries, std::uint32_t start, std::uint32_t end)
{
    Bytes entry = tbsEntry(entries, start, end);
    // The last byte of a variable-width number has its high bit set, so the loop stops at the end
    // of the first number. The byte after it becomes 0x88, which is 8 with that end bit. An entry
    // of one byte has no second number and stays as it is.
    if (entry.size() > 1) {
        std::size_t first = 0;
        while (!(entry[first] & 0x80))
            ++first;
        entry[first + 1] = 0x88;
    }
    return entry;
}

std::vector<Bytes> fragmentIndex(const Kf8Text& text)
{
    CncxWriter cncx;
    std::vector<IndexRecordEntry> entries;
    for (std::size_t i = 0; i < text.fragments.size(); ++i) {
        const Kf8Text::Fragment& fragment = text.fragments[i];
        // Names the element to fill by its aid; this is why aids must be unique across the book.
        const std::uint32_t selector = cncx.add("P-//*[@aid='" + fragment.parentAid + "']");
        // Insert positions rise through the book, so the labels are already in order. The five
        // values follow the tag table below: one each for tags 2, 3 and 4, two for tag 6. All four
        // masks together give the control byte 0x0F.
        entries.push_back(
            {decimalLabel(fragment.insertPosition),
             0x0F,
             {selector, fragment.file, static_cast<std::uint32_t>(i), fragment.afterSkeleton, fragment.length}});
    }
    return buildIndexRecords({{2, 1, 0x01}, {3, 1, 0x02}, {4, 1, 0x04}, {6, 2, 0x08}}, entries, cncx.take());
}

std::vector<Bytes> skeletonIndex(const Kf8Text& text)
{
    std::vector<IndexRecordEntry> entries;
    for (std::size_t i = 0; i < text.files.size(); ++i) {
        const Kf8Text::File& file = text.files[i];
        // The control byte holds a repeat count of 2 in each mask: 2 in 0x03 and 2 in 0x0C make
        // 0x0A. Tag 1 therefore has two values and tag 6 two pairs. The index has no strings, so
        // it passes no CNCX records.
        const auto count = static_cast<std::uint32_t>(file.fragmentCount);
        // Writers store every value twice; readers take the first.
        entries.push_back({"SKEL" + decimalLabel(static_cast<std::uint32_t>(i)),
                           0x0A,
                           {count, count, file.start, file.skeletonLength, file.start, file.skeletonLength}});
    }
    return buildIndexRecords({{1, 1, 0x03}, {6, 2, 0x0C}}, entries, {});
}

std::vector<Bytes> ncxIndex(const Kf8Text& text, const std::vector<IndexEntry>& toc)
{
    CncxWriter cncx;
    std::vector<IndexRecordEntry> entries;
    for (std::size_t i = 0; i < toc.size(); ++i) {
        IndexRecordEntry entry = ncxRecordEntry(i, toc[i], cncx);
        const PosFid target = text.posFidOf(toc[i].offset);
        // The fragment and offset are appended last because kNcxPosFid closes the tag list below;
        // its bit must be set in the control byte or the two values would not be announced.
        entry.control |= kNcxPosFid.mask;
        entry.values.push_back(target.fragment);
        entry.values.push_back(target.offset);
        entries.push_back(std::move(entry));
    }
    return buildIndexRecords(
        {kNcxOffset, kNcxLength, kNcxLabel, kNcxDepth, kNcxParent, kNcxFirstChild, kNcxLastChild, kNcxPosFid}, entries,
        cncx.take());
}

std::vector<Bytes> guideIndex(const Kf8Text& text, std::vector<Kf8GuideEntry> guide)
{
    // Sorting serves both the label order of the index and std::unique, which only sees
    // neighbours. Being stable, it keeps the first reference given for a type when there are
    // several.
    std::stable_sort(guide.begin(), guide.end(), [](const auto& a, const auto& b) { return a.type < b.type; });
    guide.erase(std::unique(guide.begin(), guide.end(), [](const auto& a, const auto& b) { return a.type == b.type; }),
                guide.end());
    CncxWriter cncx;
    std::vector<IndexRecordEntry> entries;
    for (const Kf8GuideEntry& reference : guide) {
        const PosFid target = text.posFidOf(reference.position);
        // The type is cut to 255 bytes because an entry's label length is a single byte.
        entries.push_back(
            {reference.type.substr(0, 255), 0x03, {cncx.add(reference.title), target.fragment, target.offset}});
    }
    return buildIndexRecords({{1, 1, 0x01}, {6, 2, 0x02}}, entries, cncx.take());
}

Bytes fdstRecord(const Kf8Text& text)
{
    ByteWriter w;
    w.append("FDST");
    // The flow table begins at byte 12, after the tag, this field and the count. Each flow is a
    // start and an end, the end being the first byte past it.
    w.u32(12);
    w.u32(static_cast<std::uint32_t>(text.flows.size()));
    for (const auto& [start, end] : text.flows) {
        w.u32(start);
        w.u32(end);
    }
    return w.take();
}

} // namespace

// Resolves "name#id", "name#" or a bare name to a position in the rebuilt text. An unknown
// document gives nothing, whereas an unknown id falls back to the document's start. Indexing the
// first fragment relies on each document having at least one.
std::optional<std::uint32_t> Kf8Text::positionOf(const std::string& anchorKey) const
{
    const std::size_t hash = anchorKey.find('#');
    const auto found = fileByName.find(anchorKey.substr(0, hash));
    if (found == fileByName.end())
        return std::nullopt;
    const File& file = files[found->second];
    // A document's start is its first fragment, which begins with a tag.
    std::uint32_t offset = fragments[file.firstFragment].insertPosition - file.start;
    if (hash != std::string::npos && hash + 1 < anchorKey.size()) {
        const auto target = file.targets.find(anchorKey.substr(hash + 1));
        if (target != file.targets.end())
            offset = target->second;
    }
    return file.start + offset;
}

// Converts a position in the rebuilt text to a fragment number and a distance from where that
// fragment is inserted. Files and fragments must be complete and in ascending order.
PosFid Kf8Text::posFidOf(std::uint32_t position) const
{
    if (files.empty())
        return {};
    // Finds the first document starting after the position and steps back one, which gives the
    // document that contains it.
    auto file = std::upper_bound(files.begin(), files.end(), position,
                                 [](std::uint32_t p, const File& f) { return p < f.start; });
    if (file != files.begin())
        --file;
    const auto first = static_cast<std::uint32_t>(file->firstFragment);
    const auto end = static_cast<std::uint32_t>(file->firstFragment + file->fragmentCount);
    // Counted from the last fragment inserted at or before the position. A
    // reader takes offset 0 for the top of the document, so a place where a
    // later fragment starts is counted from the one before it.
    std::uint32_t k = first;
    while (k + 1 < end && fragments[k + 1].insertPosition <= position)
        ++k;
    // The position lies in the skeleton ahead of the first fragment, as the body tag does, so the
    // top of the document is used.
    if (position < fragments[k].insertPosition)
        return {first, 0};
    // With fragments inserted at 100 and 500, position 520 gives fragment 1 and offset 20, but 500
    // gives fragment 0 and offset 400. The distance is measured in the rebuilt text, so it can
    // exceed the fragment's own length.
    if (position == fragments[k].insertPosition && k > first)
        --k;
    return {k, position - fragments[k].insertPosition};
}

// Works in passes, as each needs the one before: names are registered so that links can be
// recognised, all documents are written, skeletons and fragments are laid out, links are filled
// in, and the style sheets are appended.
Kf8Text buildKf8Text(const std::vector<ParsedDocument>& documents, StyleSheetFiles& styleSheets, float bodyPt,
                     const std::function<std::optional<std::string>(const std::string&)>& picture,
                     Diagnostics& diagnostics)
{
    Kf8Text result;
    for (std::size_t i = 0; i < documents.size(); ++i)
        result.fileByName.emplace(documents[i].item->name, i);

    // Style sheets become flows 1, 2 ... in order of first use.
    std::vector<std::string> sheets;
    // Remembers failures as well as successes, so a style sheet linked from many documents is read
    // only once.
    std::unordered_map<std::string, std::optional<std::string>> sheetFlows;
    Kf8References references;
    references.bodyPt = bodyPt;
    references.picture = picture;
    references.isDocument = [&result](const std::string& name) { return result.fileByName.count(name) > 0; };
    references.styleSheet = [&](const std::string& name, const std::string& from) -> std::optional<std::string> {
        auto [entry, added] = sheetFlows.try_emplace(name);
        if (added) {
            if (const std::string* css = styleSheets.text(name, from, diagnostics)) {
                // Addresses inside a style sheet are resolved against the sheet's own name, not
                // that of the document linking it. The sheet is added before its number is taken,
                // so the first one is flow 0001, flow 0 being the text.
                sheets.push_back(relativeCss(*css, bodyPt, false, [&](std::string_view address) {
                    const ResolvedHref href = resolveHref(name, std::string(address));
                    return href.external ? std::string() : picture(href.name).value_or(std::string());
                }));
                entry->second =
                    "kindle:flow:" + base32(static_cast<std::uint32_t>(sheets.size()), 4) + "?mime=text/css";
            }
        }
        return entry->second;
    };

    // All documents are written before any is laid out: this also collects the style sheets, and a
    // link may point to a later document.
    std::vector<Kf8Document> written;
    written.reserve(documents.size());
    std::uint32_t nextAid = 0;
    for (const ParsedDocument& document : documents)
        written.push_back(writeKf8Document(document.xml.root(), document.item->name, references, nextAid));

    // Flow 0: each document's skeleton followed by its fragments.
    std::string& text = result.text;
    // Taking a document apart neither adds nor drops bytes and links are filled in place, so this
    // sum is the final size.
    std::size_t total = 0;
    for (const Kf8Document& document : written)
        total += document.text.size();
    for (const std::string& sheet : sheets)
        total += sheet.size();
    text.reserve(total);
    for (std::size_t f = 0; f < written.size(); ++f) {
        const Kf8Document& document = written[f];
        Kf8Text::File file;
        file.name = documents[f].item->name;
        // Skeleton plus fragments are as long as the rebuilt document, so a document covers the
        // same range in the stored text as in the rebuilt one. Only the order of bytes within that
        // range differs.
        file.start = static_cast<std::uint32_t>(text.size());
        file.length = static_cast<std::uint32_t>(document.text.size());
        file.firstFragment = result.fragments.size();
        file.fragmentCount = document.chunks.size();
        // When an id occurs twice, the first place is kept.
        for (const auto& [id, offset] : document.targets)
            file.targets.emplace(id, offset);
        // Copies what lies between the pieces, then the rest after the last one. This needs the
        // pieces in ascending order and without overlap.
        std::size_t from = 0;
        for (const Kf8Chunk& chunk : document.chunks) {
            text.append(document.text, from, chunk.offset - from);
            from = chunk.offset + chunk.length;
        }
        text.append(document.text, from);
        file.skeletonLength = static_cast<std::uint32_t>(text.size() - file.start);
        // Counts from the end of the skeleton: pieces of 8000 and 5000 bytes get 0 and 8000.
        std::uint32_t afterSkeleton = 0;
        for (const Kf8Chunk& chunk : document.chunks) {
            text.append(document.text, chunk.offset, chunk.length);
            // The insert position refers to the rebuilt document, not to where the bytes were just
            // stored.
            result.fragments.push_back({file.start + chunk.offset, static_cast<std::uint32_t>(f), afterSkeleton,
                                        chunk.length, chunk.parentAid});
            afterSkeleton += chunk.length;
        }
        result.files.push_back(std::move(file));
    }

    // Internal links, now that every fragment is known.
    for (std::size_t f = 0; f < written.size(); ++f) {
        const Kf8Text::File& file = result.files[f];
        for (const Kf8LinkSlot& link : written[f].links) {
            // The place holder was recorded at its offset in the whole document, but its bytes
            // have since moved into a skeleton or fragment.
            const std::uint32_t stored = storedOffset(file, written[f].chunks, link.offset);
            // A target that cannot be resolved leads to the start of the linking document.
            const PosFid target = result.posFidOf(result.positionOf(link.target).value_or(file.start));
            writeBase32(text, stored + kFragmentDigitsAt, target.fragment, 4);
            writeBase32(text, stored + kOffsetDigitsAt, target.offset, 10);
        }
    }

    // The end of flow 0 is taken before any style sheet is appended; each sheet then starts where
    // the previous flow ended.
    result.flows.emplace_back(0, static_cast<std::uint32_t>(text.size()));
    for (const std::string& sheet : sheets) {
        const auto start = static_cast<std::uint32_t>(text.size());
        text += sheet;
        result.flows.emplace_back(start, static_cast<std::uint32_t>(text.size()));
    }
    return result;
}

// The type is told from the data's first bytes. Anything unrecognised, including data too short to
// compare, counts as JPEG. Index 35 is written as 0013.
std::string kf8EmbedReference(std::uint32_t recindex, const Bytes& data)
{
    auto starts = [&data](std::string_view magic) {
        return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
    };
    const char* mime = starts("GIF8")      ? "image/gif"
                       : starts("\x89PNG") ? "image/png"
                       : starts("BM")      ? "image/bmp"
                                           : "image/jpeg";
    return "kindle:embed:" + base32(recindex, 4) + "?mime=" + mime;
}

// Copies the MOBI 6 header and adapts it. The reading start is replaced only where the copy has
// such a record; none is added. A cover index of 0 means there is no cover, and its record is left
// out.
BookHeader kf8RecordZeroHeader(const BookHeader& mobi6, std::uint32_t start, std::size_t resourceCount,
                               std::uint32_t coverRecindex)
{
    BookHeader header = mobi6;
    for (ExthRecord& record : header.exth)
        if (record.type == kExthStartReading)
            record = ExthRecord::number(kExthStartReading, start);
    header.exth.push_back(ExthRecord::number(kExthResourceCount, static_cast<std::uint32_t>(resourceCount)));
    header.exth.push_back(ExthRecord::number(kExthKf8Unknown131, 0));
    if (coverRecindex > 0)
        header.exth.push_back(ExthRecord::text(kExthKf8CoverUri, "kindle:embed:" + base32(coverRecindex, 4)));
    return header;
}

// Assembles the part so that each record's number is its place in the list, counted from this
// part's own record zero.
std::vector<Bytes> buildKf8Records(const Kf8Text& text, const std::vector<IndexEntry>& toc,
                                   std::vector<Kf8GuideEntry> guide, BookHeader header)
{
    std::vector<Bytes> textRecords = buildTextRecords(text.text, header.compression, nullptr);
    if (!toc.empty()) {
        std::vector<TbsEntry> tbs;
        for (std::size_t i = 0; i < toc.size(); ++i)
            if (toc[i].depth == 0)
                tbs.push_back({static_cast<std::uint32_t>(i), toc[i].offset, toc[i].length});
        // Record k stands for a fixed span of the uncompressed text, the last one being cut at the
        // end of the text. The index data goes after the record's compressed content.
        for (std::size_t k = 0; k < textRecords.size(); ++k) {
            const auto start = static_cast<std::uint32_t>(k * kTextRecordSize);
            const auto end = static_cast<std::uint32_t>(std::min(text.text.size(), (k + 1) * kTextRecordSize));
            const Bytes index = kf8TbsEntry(tbs, start, end);
            textRecords[k].insert(textRecords[k].end(), index.begin(), index.end());
        }
    }
    const std::vector<Bytes> fragments = fragmentIndex(text);
    const std::vector<Bytes> skeletons = skeletonIndex(text);
    const std::vector<Bytes> ncx = ncxIndex(text, toc);
    const std::vector<Bytes> guides = guideIndex(text, std::move(guide));

    // Slot 0 is reserved for record zero, which can be built only when the numbers of all other
    // records are known.
    std::vector<Bytes> records(1);
    for (Bytes& record : textRecords)
        records.push_back(std::move(record));
    // Returns the number of the index's first record, taken before appending, or kNullRecord when
    // the index is empty.
    auto appendIndex = [&records](const std::vector<Bytes>& index) {
        const auto first = static_cast<std::uint32_t>(records.size());
        records.insert(records.end(), index.begin(), index.end());
        return index.empty() ? kNullRecord : first;
    };
    header.version = 8;
    header.longHeader = true;
    header.textLength = static_cast<std::uint32_t>(text.text.size());
    // The records were moved out one by one, but the vector still has its length, so the count is
    // right.
    header.textRecordCount = static_cast<std::uint16_t>(textRecords.size());
    header.firstNonBookRecord = static_cast<std::uint32_t>(records.size());
    header.fragmentIndexRecord = appendIndex(fragments);
    header.skeletonIndexRecord = appendIndex(skeletons);
    header.ncxIndexRecord = appendIndex(ncx);
    header.guideIndexRecord = appendIndex(guides);
    header.firstImageRecord = kNullRecord; // readers take the pictures of the MOBI 6 part
    // From here on, each record's number is read from the list's size just before the record is
    // appended; swapping the two steps would make it one too high.
    header.fdstRecord = static_cast<std::uint32_t>(records.size());
    header.flowCount = static_cast<std::uint32_t>(text.flows.size());
    records.push_back(fdstRecord(text));
    header.flisRecord = static_cast<std::uint32_t>(records.size());
    records.push_back(flisRecord());
    header.fcisRecord = static_cast<std::uint32_t>(records.size());
    records.push_back(fcisRecord(header.textLength, FcisForm::Kf8));
    records.push_back(endOfFileRecord());
    // Must match what was appended above: index data follows the text records only when there is a
    // table of contents.
    header.extraFlags = toc.empty() ? kExtraMultibyte : kExtraMultibyte | kExtraIndexData;
    header.exthFlags = kExthFlagsPlain;
    records.front() = buildRecordZero(header);
    return records;
}

} // namespace folvara::mobi
