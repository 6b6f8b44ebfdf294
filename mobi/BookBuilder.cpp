// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/BookBuilder.h"

#include "mobi/BookPictures.h"
#include "mobi/BookToc.h"
#include "mobi/ClosingRecords.h"
#include "mobi/FlattenForMobi6.h"
#include "mobi/Kf8Part.h"
#include "mobi/MarkupWriter.h"
#include "mobi/Mobi6Records.h"
#include "mobi/NcxDocument.h"
#include "mobi/PalmDatabase.h"
#include "mobi/ParseDocuments.h"
#include "mobi/ReadPackage.h"
#include "mobi/StyleSheetFiles.h"

#include <unordered_map>

namespace folvara::mobi
{

namespace
{

// The guide's references into the book, with the first "text" or "start"
// one as the place reading starts.
struct Guide {
    // Each link holds a key into the flow's anchorKeys, not an offset. The two parts have
    // different texts, so each looks up its own position for the key.
    std::vector<GuideLink> links;
    std::optional<std::uint32_t> startKey;
};

Guide readGuide(const BookPackage& book, BookFlow& flow)
{
    Guide guide;
    for (const GuideReference& reference : book.package.guide) {
        // withFragment guarantees a '#', so "ch1.html" becomes "ch1.html#" and the part before the
        // '#' is the file name. References to files outside the book are skipped before keyFor, so
        // they add no key to the flow.
        const std::string target = withFragment(reference.href);
        if (!book.documentNames.count(target.substr(0, target.find('#'))))
            continue;
        const std::uint32_t key = flow.keyFor(target);
        guide.links.push_back({reference.type, reference.title, key});
        if (!guide.startKey && (reference.type == "text" || reference.type == "start"))
            guide.startKey = key;
    }
    return guide;
}

// The NCX's entries and the NCX's name; none without an NCX.
std::pair<std::vector<NavPoint>, std::string> readNavigation(const OpfPackage& package, Diagnostics& diagnostics)
{
    // A package without a toc id gives an empty result silently. An id that the manifest lacks
    // gives the same result with a warning, and the build goes on.
    const ManifestItem* ncx = package.itemById(package.tocId);
    if (!package.tocId.empty() && !ncx)
        diagnostics.warning(package.fileName, "the spine's toc '" + package.tocId +
                                                  "' is not in the manifest; the book has no table of contents");
    if (!ncx)
        return {};
    return {loadNcx(package, ncx->name, diagnostics), ncx->name};
}

// The KF8 part's records, its record 0 first and its end marker last.
// Positions of the table of contents, the guide and the start of reading
// are those of the MOBI 6 part, moved to the KF8 text.
std::optional<std::vector<Bytes>> buildKf8Part(const std::vector<ParsedDocument>& documents,
                                               StyleSheetFiles& styleSheets, const BookFlow& flow,
                                               const BookPictures& pictures, const std::vector<TocNode>& tocNodes,
                                               const Guide& guide, const BookHeader& plainHeader,
                                               std::string& kf8TextOut, Diagnostics& diagnostics)
{
    // Only pictures that were converted get in, so the lookup below returns nothing for one that
    // was left out. The numbers are 1-based, hence the "- 1" when they index the records.
    std::unordered_map<std::string, std::uint32_t> recindexByName;
    for (std::size_t i = 0; i < pictures.slots.size(); ++i)
        if (pictures.slots[i].present)
            recindexByName.emplace(pictures.names[i], pictures.kf8Recindex[i]);
    const auto picture = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = recindexByName.find(name);
        if (found == recindexByName.end())
            return std::nullopt;
        return kf8EmbedReference(found->second, pictures.records[found->second - 1]->data);
    };
    Kf8Text kf8 = buildKf8Text(documents, styleSheets, flow.bodySize(), picture, diagnostics);

    // Works on a copy, as the caller's nodes carry MOBI 6 offsets. Each node's key is looked up
    // again in the KF8 text, and a target that is not found there falls back to position 0.
    std::vector<TocNode> nodes = tocNodes;
    for (TocNode& node : nodes)
        node.offset = kf8.positionOf(flow.anchorKeys[node.key]).value_or(0);
    std::vector<Kf8GuideEntry> kf8Guide;
    for (const GuideLink& link : guide.links)
        kf8Guide.push_back({link.type, link.title, kf8.positionOf(flow.anchorKeys[link.key]).value_or(0)});
    // Without a start reference in the guide, reading starts at the first file, whose start has
    // the key "name#". front() needs at least one file in the KF8 text.
    const std::uint32_t start = guide.startKey ? kf8.positionOf(flow.anchorKeys[*guide.startKey]).value_or(0)
                                               : kf8.positionOf(kf8.files.front().name + "#").value_or(0);
    // The KF8 part names its own (larger) copy of the cover.
    BookHeader kf8Header = plainHeader;
    // The cover's EXTH value counts image records from 0 while the recindex counts from 1, so
    // recindex 5 is written as 4. Only this copy of the header changes; the MOBI 6 header keeps
    // pointing at the smaller picture.
    if (pictures.hasCover())
        for (ExthRecord& record : kf8Header.exth)
            if (record.type == kExthCoverOffset)
                record = ExthRecord::number(kExthCoverOffset, pictures.kf8CoverRecindex() - 1);
    std::vector<Bytes> records =
        buildKf8Records(kf8, indexEntries(std::move(nodes), kf8.flowZeroEnd()), std::move(kf8Guide),
                        kf8RecordZeroHeader(kf8Header, start, pictures.records.size(), pictures.kf8CoverRecindex()));
    // Positions are 32-bit, so a text that comes within kTextRecordSize bytes of 4 GiB is refused.
    // The caller reports the empty result as a book too large.
    if (kf8.text.size() > 0xFFFFFFFFu - kTextRecordSize)
        return std::nullopt;
    // Moved out last, because the records and the size check above still read the text.
    kf8TextOut = std::move(kf8.text);
    return records;
}

} // namespace

// One flow feeds both parts. The MOBI 6 part is built first because the KF8 part reuses its
// header, the navigation nodes and the guide's keys. A stage that fails ends the build with an
// empty result.
std::optional<BuiltBook> buildBook(const std::filesystem::path& opfPath, const BuildOptions& options,
                                   Diagnostics& diagnostics)
{
    const std::unique_ptr<BookPackage> book = readPackage(opfPath, diagnostics);
    if (!book)
        return std::nullopt;
    const OpfPackage& package = book->package;
    StyleSheetFiles styleSheets(package);

    const std::optional<std::vector<ParsedDocument>> documents = parseDocuments(*book, diagnostics);
    if (!documents)
        return std::nullopt;

    BookFlow flow = flattenForMobi6(*book, *documents, styleSheets, diagnostics);
    reportUnusedManifestItems(*book, flow, diagnostics);
    // Larger copies are asked for only in a joint build, since the KF8 part is their only user.
    const std::unique_ptr<BookPictures> pictures = preparePictures(package, flow, options.joint, diagnostics);

    // Targets of the guide and the NCX must be known before the text is written.
    const Guide guide = readGuide(*book, flow);
    const auto [navigation, ncxName] = readNavigation(package, diagnostics);
    // Adds the NCX targets to the flow's keys ahead of writeMarkup. placeNavigation asks for the
    // same targets afterwards and gets the same numbers back, which then index the markup's anchor
    // offsets.
    registerNavigationTargets(navigation, flow);

    Markup markup = writeMarkup(flow, pictures->slots, guide.links, diagnostics);
    const std::vector<TocNode> tocNodes =
        placeNavigation(navigation, flow, markup, book->documentNames, ncxName, diagnostics);
    // Passes a copy of the nodes, since indexEntries may sort and drop entries, and buildKf8Part
    // needs the full list with its keys.
    std::vector<IndexEntry> toc = indexEntries(tocNodes, markup.bodyEnd);
    // The start of the body serves both when the guide names no start and when its target has no
    // offset in the markup.
    const std::uint32_t startOffset =
        guide.startKey ? markup.offsetOf(flow, *guide.startKey).value_or(markup.bodyStart) : markup.bodyStart;

    std::optional<Mobi6Records> mobi6 =
        buildMobi6Records(package, options, markup, toc, *pictures, startOffset, diagnostics);
    if (!mobi6)
        return std::nullopt;
    std::vector<Bytes>& records = mobi6->records;

    std::string kf8Text;
    if (options.joint) {
        std::optional<std::vector<Bytes>> kf8Records = buildKf8Part(*documents, styleSheets, flow, *pictures, tocNodes,
                                                                    guide, mobi6->plainHeader, kf8Text, diagnostics);
        // The sum is also the final count: the KF8 records are appended, and the boundary record
        // replaces one instead of adding one. Checked before the list is touched.
        if (!kf8Records || records.size() + kf8Records->size() > kMaxRecords) {
            diagnostics.error(package.fileName, "the book is too large for a MOBI file");
            return std::nullopt;
        }
        // Overwrites the last MOBI 6 record. With 300 records the boundary takes index 299 and the
        // KF8 part's record 0 lands at 300, directly behind it.
        records.back() = boundaryRecord();
        for (Bytes& record : *kf8Records)
            records.push_back(std::move(record));
    }

    // A timestamp given in the options makes the dates independent of the clock.
    const std::time_t now = options.timestamp.value_or(std::time(nullptr));
    BuiltBook built;
    built.file =
        buildPalmDatabase(palmDatabaseName(mobi6->plainHeader.fullName), static_cast<std::uint32_t>(now), records);
    built.text = std::move(markup.text);
    built.toc = std::move(toc);
    // In a joint book this includes the larger KF8 copies, so one picture can count twice.
    built.imageCount = pictures->records.size();
    built.kf8Text = std::move(kf8Text);
    return built;
}

} // namespace folvara::mobi
