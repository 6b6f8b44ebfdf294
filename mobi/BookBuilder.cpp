#include "mobi/BookBuilder.h"
#include "mobi/ClosingRecords.h"

#include "mobi/HtmlFlattener.h"
#include "mobi/ImageConverter.h"
#include "mobi/Kf8Part.h"
#include "mobi/Kf8Thumbnail.h"
#include "mobi/MarkupWriter.h"
#include "mobi/NcxDocument.h"
#include "mobi/OpfPackage.h"
#include "mobi/PalmDatabase.h"
#include "mobi/PictureBudget.h"
#include "mobi/RecordZero.h"
#include "mobi/XmlDocument.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <unordered_set>

#ifndef FOLVARA_VERSION_MAJOR
#define FOLVARA_VERSION_MAJOR 0
#define FOLVARA_VERSION_MINOR 0
#define FOLVARA_VERSION_PATCH 0
#endif

namespace folvara::mobi
{

namespace
{

// Pictures wider or taller than a reader's screen are shown scaled to fit.
constexpr int kScreenWidth = 600;
constexpr int kScreenHeight = 800;

const std::unordered_set<std::string> kDocumentTypes = {"application/xhtml+xml", "text/html", "text/x-oeb1-document"};
const std::unordered_set<std::string> kImageTypes = {"image/png", "image/jpeg", "image/jpg", "image/gif", "image/bmp"};
// Media types a package may list that have no place in a MOBI 6 book.
const std::unordered_set<std::string> kIgnoredTypes = {"text/css",
                                                       "application/x-dtbncx+xml",
                                                       "image/svg+xml",
                                                       "application/vnd.ms-opentype",
                                                       "application/x-font-ttf",
                                                       "application/x-font-otf",
                                                       "application/font-woff",
                                                       "font/ttf",
                                                       "font/otf",
                                                       "font/woff",
                                                       "font/woff2",
                                                       "application/xml",
                                                       "text/xml",
                                                       "application/adobe-page-template+xml",
                                                       "application/oebps-page-map+xml",
                                                       "application/smil+xml",
                                                       "application/javascript",
                                                       "text/javascript"};

struct Picture {
    std::optional<PictureCopies> image;
};

std::string withFragment(const std::string& target)
{
    return target.find('#') == std::string::npos ? target + "#" : target;
}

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
    mix(std::string_view("\0", 1));
    mix(text);
    return hash;
}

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

// The book's UUID ("urn:uuid:" taken off), from the first identifier that is one.
std::string uuidOf(const Metadata& metadata)
{
    for (const Identifier& identifier : metadata.identifiers) {
        std::string scheme = identifier.scheme;
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        if (identifier.value.rfind("urn:uuid:", 0) == 0)
            return identifier.value.substr(9);
        if (scheme == "uuid" && !identifier.value.empty())
            return identifier.value;
    }
    return {};
}

// Converts the pictures on all cores, within one memory budget.
std::vector<Picture> convertPictures(const OpfPackage& package, const std::vector<std::string>& names, bool bothParts,
                                     Diagnostics& diagnostics)
{
    std::vector<Picture> pictures(names.size());
    PictureBudget budget(kPictureMemoryBudget);
    std::vector<std::string> problems(names.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < names.size(); i = next++) {
            const ManifestItem* item = package.itemByName(names[i]);
            if (item && !kImageTypes.count(item->mediaType)) {
                problems[i] = "media type '" + item->mediaType + "' is not a picture type; the picture is left out";
                continue;
            }
            std::string content, error;
            if (!readFile(package.folder / names[i], content, error)) {
                problems[i] = "cannot read the picture (" + error + "); it is left out";
                continue;
            }
            pictures[i].image = convertPicture(content, bothParts, &budget, error);
            if (!pictures[i].image)
                problems[i] = error + "; the picture is left out";
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads && t < names.size(); ++t)
            helpers.emplace_back(worker);
        worker();
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!problems[i].empty())
            diagnostics.warning(names[i], problems[i]);
    return pictures;
}

struct TocNode {
    std::string label;
    std::uint32_t offset = 0;
    std::uint32_t depth = 0;
    int parent = -1;       // index in the pre-order list
    std::uint32_t key = 0; // anchor key of the target
};

void collectToc(const std::vector<NavPoint>& points, std::uint32_t depth, int parent, BookFlow& flow,
                const Markup& markup, const std::unordered_set<std::string>& documents, const std::string& ncxName,
                std::vector<TocNode>& out, Diagnostics& diagnostics)
{
    for (const NavPoint& point : points) {
        const std::string target = withFragment(point.target);
        const std::string file = target.substr(0, target.find('#'));
        int self = parent;
        if (!documents.count(file)) {
            diagnostics.warning(ncxName, "entry '" + point.label + "' points at '" + point.target +
                                             "', which is not in the book; it is left out");
        } else {
            const std::uint32_t key = flow.keyFor(target);
            if (key >= markup.anchorOffsets.size() || markup.anchorOffsets[key] < 0)
                diagnostics.warning(ncxName, "entry '" + point.label + "': target '" + point.target +
                                                 "' not found; it points at the start of " + file);
            out.push_back({point.label, markup.offsetOf(flow, key).value_or(markup.bodyStart), depth, parent, key});
            self = static_cast<int>(out.size() - 1);
        }
        collectToc(point.children, self == parent ? depth : depth + 1, self, flow, markup, documents, ncxName, out,
                   diagnostics);
    }
}

// Index entries from the NCX tree: lengths up to the next entry of the same
// or a higher level, then all top-level entries first, each level after.
std::vector<IndexEntry> indexEntries(std::vector<TocNode> nodes, std::uint32_t bodyEnd)
{
    const bool flat = std::all_of(nodes.begin(), nodes.end(), [](const TocNode& n) { return n.depth == 0; });
    if (flat) {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const TocNode& a, const TocNode& b) { return a.offset < b.offset; });
        nodes.erase(std::unique(nodes.begin(), nodes.end(),
                                [](const TocNode& a, const TocNode& b) { return a.offset == b.offset; }),
                    nodes.end());
    }
    std::vector<std::uint32_t> lengths(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::uint32_t end = bodyEnd;
        for (std::size_t j = i + 1; j < nodes.size(); ++j)
            if (nodes[j].depth <= nodes[i].depth) {
                end = nodes[j].offset;
                break;
            }
        lengths[i] = end > nodes[i].offset ? end - nodes[i].offset : 0;
    }

    std::vector<std::size_t> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return nodes[a].depth < nodes[b].depth; });
    std::vector<int> position(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        position[order[i]] = static_cast<int>(i);

    std::vector<IndexEntry> entries(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TocNode& node = nodes[order[i]];
        IndexEntry& entry = entries[i];
        entry.offset = node.offset;
        entry.length = lengths[order[i]];
        entry.label = node.label;
        entry.depth = node.depth;
        entry.parent = flat || node.parent < 0 ? -1 : position[static_cast<std::size_t>(node.parent)];
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int parent = entries[i].parent;
        if (parent < 0)
            continue;
        IndexEntry& p = entries[static_cast<std::size_t>(parent)];
        if (p.firstChild < 0)
            p.firstChild = static_cast<int>(i);
        p.lastChild = static_cast<int>(i);
    }
    return entries;
}

} // namespace

std::optional<BuiltBook> buildBook(const std::filesystem::path& opfPath, const BuildOptions& options,
                                   Diagnostics& diagnostics)
{
    OpfPackage package;
    if (!loadOpfPackage(opfPath, package, diagnostics))
        return std::nullopt;
    const std::string& opfName = package.fileName;

    // Spine documents: linear ones in order, then the non-linear ones.
    std::vector<const ManifestItem*> documents;
    for (bool linear : {true, false}) {
        for (const SpineItem& spineItem : package.spine) {
            if (spineItem.linear != linear)
                continue;
            const ManifestItem* item = package.itemById(spineItem.idref);
            if (!item) {
                diagnostics.error(opfName,
                                  "the spine refers to '" + spineItem.idref + "', which is not in the manifest");
                continue;
            }
            if (!kDocumentTypes.count(item->mediaType)) {
                diagnostics.error(item->name,
                                  "spine document has media type '" + item->mediaType + "', which cannot be read");
                continue;
            }
            if (std::find(documents.begin(), documents.end(), item) == documents.end())
                documents.push_back(item);
        }
    }
    if (package.spine.empty())
        diagnostics.error(opfName, "the spine lists no documents; there is nothing to build");
    if (diagnostics.hasErrors())
        return std::nullopt;

    std::unordered_set<std::string> documentNames;
    for (const ManifestItem* item : documents)
        documentNames.insert(item->name);

    BookFlow flow;
    {
        // Room for the flow up front: growing it step by step would copy
        // a big book's items many times over.
        std::uintmax_t sourceBytes = 0;
        for (const ManifestItem* item : documents) {
            std::error_code ignored;
            const std::uintmax_t size = std::filesystem::file_size(package.pathOf(*item), ignored);
            sourceBytes += ignored ? 0 : size;
        }
        flow.items.reserve(static_cast<std::size_t>(sourceBytes / 32));
        HtmlFlattener flattener(package, flow, diagnostics, documentNames);
        // The next document is read and parsed on another thread while
        // this one is flattened.
        auto loadAsync = [&](std::size_t i) {
            return std::async(std::launch::async, &HtmlFlattener::load, package.pathOf(*documents[i]));
        };
        std::future<HtmlFlattener::LoadedDocument> next;
        if (!documents.empty())
            next = loadAsync(0);
        for (std::size_t i = 0; i < documents.size(); ++i) {
            const HtmlFlattener::LoadedDocument current = next.get();
            if (i + 1 < documents.size())
                next = loadAsync(i + 1);
            if (i > 0)
                flow.items.push_back(
                    {FlowItem::Kind::PageBreak, 0, 0, static_cast<std::uint32_t>(flow.documents.size() - 1), {}, {}});
            flattener.addDocument(*documents[i], current);
        }
    }
    if (diagnostics.hasErrors())
        return std::nullopt;

    // Everything else the manifest lists: unknown kinds and missing files.
    // Files that are read anyway (documents, pictures, the NCX, style
    // sheets) report their own problems.
    const std::unordered_set<std::string> pictureNames(flow.imageNames.begin(), flow.imageNames.end());
    for (const ManifestItem& item : package.manifest) {
        if (documentNames.count(item.name) || pictureNames.count(item.name) || item.id == package.tocId)
            continue;
        if (!kDocumentTypes.count(item.mediaType) && !kImageTypes.count(item.mediaType) &&
            !kIgnoredTypes.count(item.mediaType))
            diagnostics.warning(item.name, "unknown media type '" + item.mediaType + "'; the file is left out");
        else if (item.mediaType != "text/css" && !std::filesystem::exists(package.pathOf(item)))
            diagnostics.warning(item.name, "listed in the manifest but missing");
    }

    // Pictures: converted, then numbered in order of first use.
    std::vector<std::string> imageNames = flow.imageNames;
    std::optional<std::size_t> coverSlot;
    if (const ManifestItem* cover = package.itemById(package.metadata.coverId)) {
        const auto found = std::find(imageNames.begin(), imageNames.end(), cover->name);
        coverSlot = static_cast<std::size_t>(found - imageNames.begin());
        if (found == imageNames.end())
            imageNames.push_back(cover->name);
    }
    std::vector<Picture> converted = convertPictures(package, imageNames, options.joint, diagnostics);
    std::vector<PictureSlot> slots(imageNames.size());
    std::vector<const ConvertedImage*> imageRecords;
    for (std::size_t i = 0; i < converted.size(); ++i) {
        if (!converted[i].image)
            continue;
        const ConvertedImage& image = converted[i].image->small;
        PictureSlot& slot = slots[i];
        slot.present = true;
        slot.recindex = static_cast<std::uint32_t>(imageRecords.size() + 1);
        const double scale = std::min({1.0, double(kScreenWidth) / image.width, double(kScreenHeight) / image.height});
        slot.width = std::max(1, static_cast<int>(image.width * scale));
        slot.height = std::max(1, static_cast<int>(image.height * scale));
        imageRecords.push_back(&image);
    }
    // The KF8 part's larger copies follow the MOBI 6 part's; both parts
    // number their pictures from the same first image record.
    std::vector<std::uint32_t> kf8Recindex(slots.size());
    for (std::size_t i = 0; i < converted.size(); ++i) {
        if (!slots[i].present)
            continue;
        kf8Recindex[i] = slots[i].recindex;
        if (converted[i].image->large) {
            imageRecords.push_back(&*converted[i].image->large);
            kf8Recindex[i] = static_cast<std::uint32_t>(imageRecords.size());
        }
    }
    // The library shows a small copy of the cover; a small cover is its own.
    std::optional<ConvertedImage> thumbnail;
    std::optional<std::uint32_t> thumbnailIndex;
    if (coverSlot && slots[*coverSlot].present) {
        thumbnail = makeThumbnail(converted[*coverSlot].image->small);
        thumbnailIndex = thumbnail ? static_cast<std::uint32_t>(imageRecords.size()) : slots[*coverSlot].recindex - 1;
        if (thumbnail)
            imageRecords.push_back(&*thumbnail);
    }

    // Targets of the guide and the NCX must be known before the text is written.
    std::vector<GuideLink> guide;
    std::optional<std::uint32_t> startKey;
    for (const GuideReference& reference : package.guide) {
        const std::string target = withFragment(reference.href);
        if (!documentNames.count(target.substr(0, target.find('#'))))
            continue;
        const std::uint32_t key = flow.keyFor(target);
        guide.push_back({reference.type, reference.title, key});
        if (!startKey && (reference.type == "text" || reference.type == "start"))
            startKey = key;
    }
    std::vector<NavPoint> navigation;
    std::string ncxName;
    const ManifestItem* ncx = package.itemById(package.tocId);
    if (!package.tocId.empty() && !ncx)
        diagnostics.warning(opfName, "the spine's toc '" + package.tocId +
                                         "' is not in the manifest; the book has no table of contents");
    if (ncx) {
        ncxName = ncx->name;
        navigation = loadNcx(package.pathOf(*ncx), ncx->name, diagnostics);
        auto registerTargets = [&flow](auto&& self, const std::vector<NavPoint>& points) -> void {
            for (const NavPoint& point : points) {
                flow.keyFor(withFragment(point.target));
                self(self, point.children);
            }
        };
        registerTargets(registerTargets, navigation);
    }

    Markup markup = writeMarkup(flow, slots, guide, diagnostics);

    std::vector<TocNode> tocNodes;
    collectToc(navigation, 0, -1, flow, markup, documentNames, ncxName, tocNodes, diagnostics);
    const std::vector<TocNode> kf8TocNodes = options.joint ? tocNodes : std::vector<TocNode>();
    std::vector<IndexEntry> toc = indexEntries(std::move(tocNodes), markup.bodyEnd);
    std::vector<TbsEntry> tbs;
    for (std::size_t i = 0; i < toc.size(); ++i)
        if (toc[i].depth == 0)
            tbs.push_back({static_cast<std::uint32_t>(i), toc[i].offset, toc[i].length});

    std::vector<Bytes> textRecords = buildTextRecords(markup.text, options.compression, toc.empty() ? nullptr : &tbs);
    std::vector<Bytes> indexRecords = buildNcxIndex(toc);

    const std::size_t recordCount = 1 + textRecords.size() + indexRecords.size() + imageRecords.size() + 3;
    if (recordCount > 0xFFFF || markup.text.size() > 0xFFFFFFFFu - kTextRecordSize) {
        diagnostics.error(opfName, "the book is too large for a MOBI file");
        return std::nullopt;
    }

    const Metadata& metadata = package.metadata;
    const std::string title = metadata.title.empty() ? "Untitled" : metadata.title;
    BookHeader header;
    header.compression = options.compression;
    header.textLength = static_cast<std::uint32_t>(markup.text.size());
    header.textRecordCount = static_cast<std::uint16_t>(textRecords.size());
    header.uniqueId = stableId(title, markup.text);
    header.firstNonBookRecord = static_cast<std::uint32_t>(1 + textRecords.size());
    header.locale = localeOf(metadata.language);
    header.ncxIndexRecord = indexRecords.empty() ? kNullRecord : header.firstNonBookRecord;
    const auto firstImage = static_cast<std::uint32_t>(header.firstNonBookRecord + indexRecords.size());
    header.firstImageRecord = imageRecords.empty() ? kNullRecord : firstImage;
    header.flisRecord = static_cast<std::uint32_t>(firstImage + imageRecords.size());
    header.fcisRecord = header.flisRecord + 1;
    header.lastContentRecord = static_cast<std::uint16_t>(header.flisRecord - 1);
    header.extraFlags = toc.empty() ? 0x1 : 0x3;
    header.fullName = title;

    auto& exth = header.exth;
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
    exth.push_back(ExthRecord::number(
        kExthStartReading, startKey ? markup.offsetOf(flow, *startKey).value_or(markup.bodyStart) : markup.bodyStart));
    if (coverSlot && slots[*coverSlot].present) {
        exth.push_back(ExthRecord::number(kExthCoverOffset, slots[*coverSlot].recindex - 1));
        exth.push_back(ExthRecord::number(kExthThumbnailOffset, *thumbnailIndex));
        exth.push_back(ExthRecord::number(kExthHasFakeCover, 0));
    }
    exth.push_back(ExthRecord::number(kExthCreatorSoftware, 201));
    exth.push_back(ExthRecord::number(kExthCreatorMajor, FOLVARA_VERSION_MAJOR));
    exth.push_back(ExthRecord::number(kExthCreatorMinor, FOLVARA_VERSION_MINOR));
    exth.push_back(ExthRecord::number(kExthCreatorBuild, FOLVARA_VERSION_PATCH));
    exth.push_back(ExthRecord::text(kExthDocumentType, options.documentType));
    exth.push_back(ExthRecord::text(kExthUpdatedTitle, title));
    if (!metadata.language.empty())
        exth.push_back(ExthRecord::text(kExthLanguage, metadata.language));
    BookHeader kf8Header = header;
    if (coverSlot && slots[*coverSlot].present)
        for (ExthRecord& record : kf8Header.exth)
            if (record.type == kExthCoverOffset)
                record = ExthRecord::number(kExthCoverOffset, kf8Recindex[*coverSlot] - 1);
    if (options.joint) {
        // The KF8 record 0 follows the BOUNDARY record that replaces the EOF.
        header.longHeader = true;
        header.exthFlags = 0x850;
        exth.push_back(ExthRecord::number(kExthKf8Boundary, static_cast<std::uint32_t>(recordCount)));
        exth.push_back(ExthRecord::number(kExthResourceCount, static_cast<std::uint32_t>(imageRecords.size())));
    }

    std::vector<Bytes> records;
    records.reserve(recordCount);
    records.push_back(buildRecordZero(header));
    for (Bytes& record : textRecords)
        records.push_back(std::move(record));
    for (Bytes& record : indexRecords)
        records.push_back(std::move(record));
    for (const ConvertedImage* image : imageRecords)
        records.push_back(image->data);
    records.push_back(flisRecord());
    records.push_back(fcisRecord(header.textLength, FcisForm::Mobi6));
    records.push_back(endOfFileRecord());

    std::string kf8Text;
    if (options.joint) {
        std::unordered_map<std::string, std::uint32_t> recindexByName;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].present)
                recindexByName.emplace(imageNames[i], kf8Recindex[i]);
        const auto picture = [&](const std::string& name) -> std::optional<std::string> {
            const auto found = recindexByName.find(name);
            if (found == recindexByName.end())
                return std::nullopt;
            return kf8EmbedReference(found->second, imageRecords[found->second - 1]->data);
        };
        Kf8Text kf8 = buildKf8Text(package, documents, flow.bodySize(), picture, diagnostics);
        if (diagnostics.hasErrors())
            return std::nullopt;
        std::vector<TocNode> nodes = kf8TocNodes;
        for (TocNode& node : nodes)
            node.offset = kf8.positionOf(flow.anchorKeys[node.key]).value_or(0);
        std::vector<Kf8GuideEntry> kf8Guide;
        for (const GuideLink& link : guide)
            kf8Guide.push_back({link.type, link.title, kf8.positionOf(flow.anchorKeys[link.key]).value_or(0)});
        const std::uint32_t start = startKey ? kf8.positionOf(flow.anchorKeys[*startKey]).value_or(0)
                                             : kf8.positionOf(kf8.files.front().name + "#").value_or(0);
        std::vector<Bytes> kf8Records =
            buildKf8Records(kf8, indexEntries(std::move(nodes), kf8.flowZeroEnd()), std::move(kf8Guide),
                            kf8RecordZeroHeader(kf8Header, start, imageRecords.size(),
                                                coverSlot && slots[*coverSlot].present ? kf8Recindex[*coverSlot] : 0));
        if (records.size() + kf8Records.size() > 0xFFFF || kf8.text.size() > 0xFFFFFFFFu - kTextRecordSize) {
            diagnostics.error(opfName, "the book is too large for a MOBI file");
            return std::nullopt;
        }
        records.back() = {'B', 'O', 'U', 'N', 'D', 'A', 'R', 'Y'};
        for (Bytes& record : kf8Records)
            records.push_back(std::move(record));
        kf8Text = std::move(kf8.text);
    }

    const std::time_t now = options.timestamp.value_or(std::time(nullptr));
    BuiltBook book;
    book.file = buildPalmDatabase(palmDatabaseName(title), static_cast<std::uint32_t>(now), records);
    book.text = std::move(markup.text);
    book.toc = std::move(toc);
    book.imageCount = imageRecords.size();
    book.kf8Text = std::move(kf8Text);
    return book;
}

} // namespace folvara::mobi
