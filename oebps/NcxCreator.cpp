// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/NcxCreator.h"

#include "oebps/KindleNcxCreator.h"
#include "oebps/PictureFiles.h"
#include "oebps/TextFile.h"
#include "oebps/XmlText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <string_view>
#include <utility>

namespace
{

constexpr std::string_view NcxHead =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n"
    "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"##Language##\">\r\n"
    "\t<head>\r\n"
    "\t\t<meta name=\"dtb:uid\" content=\"##Identifier##\" />\r\n"
    "\t\t<meta name=\"dtb:generator\" content=\"(none)\"/>\r\n"
    "\t\t<meta name=\"dtb:depth\" content=\"1\" />\r\n"
    "\t\t<meta name=\"dtb:totalPageCount\" content=\"0\" />\r\n"
    "\t\t<meta name=\"dtb:maxPageNumber\" content=\"0\" />\r\n"
    "\t</head>\r\n"
    "\t<docTitle>\r\n"
    "\t\t<text>##Title##</text>\r\n"
    "\t</docTitle>\r\n"
    "\t<navMap>\r\n";

// A heading's entry in the navigation shows at most this much of its text.
constexpr std::size_t MaxHeadingLabelBytes = 256;

constexpr std::string_view NcxTail = "\t</navMap>\r\n</ncx>";

constexpr std::string_view OpfHead =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n"
    "\t<metadata xmlns:opf=\"http://www.idpf.org/2007/opf\"  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
    "\t\t<dc:title>##Title##</dc:title>\r\n"
    "##Creator##"
    "\t\t<dc:contributor opf:role=\"bkp\">##Title##</dc:contributor>\r\n"
    "\t\t<dc:language>##Language##</dc:language>\r\n"
    "\t\t<dc:identifier id=\"EPB-UUID\" opf:scheme=\"uuid\">##Identifier##</dc:identifier>\r\n"
    "##Date####Cover##"
    "\t</metadata>\r\n"
    "\t<manifest>\r\n";

using Placeholder = std::pair<std::string_view, std::string>;

// Puts the values in place of their placeholders in one pass, so a value
// that happens to hold a placeholder's text stays as it is.
std::string FillTemplate(std::string_view text, std::initializer_list<Placeholder> placeholders)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto match = std::find_if(placeholders.begin(), placeholders.end(), [&](const Placeholder& p) {
            return text.substr(pos, p.first.size()) == p.first;
        });
        if (match != placeholders.end()) {
            out += match->second;
            pos += match->first.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

// "page-3.html" gives "page-3".
std::string_view WithoutExtension(std::string_view name)
{
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

void AppendTabs(std::string& out, int count)
{
    out.append(static_cast<std::size_t>(count), '\t');
}

// The page (from 1) an outline entry leads to: its destination's page for a
// link within the document (0 when that cannot be resolved), else page 1.
std::int32_t TargetPage(const folvara::model::LinkTarget& target)
{
    if (target.page > 0)
        return target.page;
    return target.unresolved ? 0 : 1;
}

// What the table of contents shows for an outline entry: its title, or the
// page it leads to when the document left it untitled (a reader needs words
// to tap, and EPUB readers refuse an empty entry).
std::string EntryLabel(const folvara::model::OutlineEntry& entry)
{
    if (entry.title.find_first_not_of(" \t\r\n") != std::string::npos)
        return entry.title;
    const std::int32_t page = TargetPage(entry.target);
    return page > 0 ? "Page " + std::to_string(page) : "Untitled";
}

// The letters and digits of a title in lower case, to match an outline entry
// with a heading whatever blanks, punctuation or case they differ in.
std::string Comparable(std::string_view title)
{
    std::string key;
    for (const char c : title) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u))
            key += static_cast<char>(std::tolower(u));
    }
    return key;
}

// True when the heading's text is the outline entry's title, maybe after
// the section number the outline leaves out ("7.1.2 SHA224" for "SHA224"),
// both made comparable.
bool HeadingHasTitle(std::string_view heading, std::string_view title)
{
    if (heading.size() < title.size() || heading.substr(heading.size() - title.size()) != title)
        return false;
    const std::string_view number = heading.substr(0, heading.size() - title.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void CNcxCreator::AddPageFile(const std::string& name)
{
    pageFiles_.push_back(name);
    pagesByFile_[name].clear();
}

void CNcxCreator::AddPageNumber(const std::string& name, std::int32_t pageNumber)
{
    const auto file = pagesByFile_.find(name);
    if (file == pagesByFile_.end())
        return;
    file->second.push_back(pageNumber);
    pageOrdinals_.emplace(pageNumber, nextOrdinal_++);
}

void CNcxCreator::AddHeading(const std::string& file, const std::string& id, int level, const std::string& title,
                             const HeadingPlace& place)
{
    headings_.push_back(Heading{file, id, title, std::clamp(level, 1, 3), place, nextOrdinal_++});
}

std::string CNcxCreator::HeadingAtPlace(std::int32_t pageNumber, std::optional<float> y) const
{
    const Heading* heading = HeadingNear(pageNumber, y);
    return heading ? heading->file + "#" + heading->id : std::string();
}

const CNcxCreator::Heading* CNcxCreator::HeadingNear(std::int32_t pageNumber, std::optional<float> y) const
{
    // A destination names the top of the view: at the heading's top or up
    // to a couple of its lines above (the space a typesetter leaves over a
    // heading); one line below still falls on the heading's own line (a
    // destination at its baseline). Farther off it names other text.
    constexpr float LinesBelow = 2, LinesAbove = 1;
    const Heading* best = nullptr;
    float bestDistance = 0;
    for (const Heading& heading : headings_) {
        const HeadingPlace& place = heading.place;
        if (place.pageNumber != pageNumber)
            continue;
        if (!y) {
            if (place.opensPage)
                return &heading;
            continue;
        }
        const float below = place.top - *y, height = std::max(place.lineHeight, 1.0f);
        // Nothing of the page stands above the heading that opens it.
        const bool aboveOpening = place.opensPage && below > 0;
        if (!aboveOpening && (below > LinesBelow * height || below < -LinesAbove * height))
            continue;
        if (!best || std::fabs(below) < bestDistance) {
            best = &heading;
            bestDistance = std::fabs(below);
        }
    }
    return best;
}

void CNcxCreator::WriteNavMap(const folvara::model::DocumentFacts& facts, std::string& out) const
{
    NavNumbering numbering;
    WriteNavPoints(Navigation(facts), 1, numbering, out);
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::Navigation(const folvara::model::DocumentFacts& facts) const
{
    if (facts.outline.empty())
        return headings_.empty() ? FileNavigation() : HeadingNavigation();
    std::vector<folvara::oebps::NavPoint> points;
    NavTarget before;
    AddOutlineNavigation(facts.outline, before, points);
    return points;
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::FileNavigation() const
{
    std::vector<folvara::oebps::NavPoint> points;
    for (const std::string& file : pageFiles_)
        points.push_back({std::string(WithoutExtension(file)), file, {}});
    return points;
}

void CNcxCreator::AddOutlineNavigation(const std::vector<folvara::model::OutlineEntry>& entries, NavTarget& before,
                                       std::vector<folvara::oebps::NavPoint>& out) const
{
    for (const folvara::model::OutlineEntry& entry : entries) {
        folvara::oebps::NavPoint& point = out.emplace_back();
        point.label = EntryLabel(entry);
        before = OutlineTarget(entry, before);
        point.href = before.href;
        if (point.href.empty() && !pageFiles_.empty())
            point.href = pageFiles_.front();
        AddOutlineNavigation(entry.children, before, point.children);
    }
}

CNcxCreator::NavTarget CNcxCreator::OutlineTarget(const folvara::model::OutlineEntry& entry,
                                                  const NavTarget& before) const
{
    NavTarget target;
    target.page = TargetPage(entry.target);
    if (const Heading* heading = HeadingTarget(target.page, entry.title, entry.target.y)) {
        target.href = heading->file + "#" + heading->id;
        target.ordinal = heading->ordinal;
    } else if (const std::string* file = FileHoldingPage(target.page)) {
        target.href = *file + "#page-" + std::to_string(target.page);
        const auto ordinal = pageOrdinals_.find(target.page);
        target.ordinal = ordinal != pageOrdinals_.end() ? ordinal->second : 0;
    }
    if (!target.href.empty() && !before.href.empty() && target.page >= before.page && target.ordinal < before.ordinal)
        return before;
    return target;
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::HeadingNavigation() const
{
    // A heading nests under the nearest one before it of a smaller level.
    std::vector<folvara::oebps::NavPoint> points;
    std::vector<std::pair<int, std::vector<folvara::oebps::NavPoint>*>> open; // level, its children
    for (const Heading& heading : headings_) {
        while (!open.empty() && open.back().first >= heading.level)
            open.pop_back();
        std::vector<folvara::oebps::NavPoint>& siblings = open.empty() ? points : *open.back().second;
        siblings.push_back(
            {std::string(CutAtCharBoundary(heading.title, MaxHeadingLabelBytes)), heading.file + "#" + heading.id, {}});
        open.emplace_back(heading.level, &siblings.back().children);
    }
    return points;
}

void CNcxCreator::WriteNavPoints(const std::vector<folvara::oebps::NavPoint>& points, int depth,
                                 NavNumbering& numbering, std::string& out) const
{
    for (const folvara::oebps::NavPoint& point : points) {
        // Entries that lead to one place share its place in the reading
        // order, as reading systems require.
        const auto [known, added] = numbering.orderOfTarget.emplace(point.href, numbering.nextOrder);
        if (added)
            ++numbering.nextOrder;
        AppendTabs(out, depth + 1);
        out += "<navPoint id=\"navPoint-" + std::to_string(numbering.id++) + "\" playOrder=\"" +
               std::to_string(known->second) + "\">\r\n";
        AppendTabs(out, depth + 2);
        out += "<navLabel>\r\n";
        AppendTabs(out, depth + 3);
        out += "<text>" + XmlEscaped(point.label) + "</text>\r\n";
        AppendTabs(out, depth + 2);
        out += "</navLabel>\r\n";
        AppendTabs(out, depth + 2);
        out += "<content src=\"" + XmlEscaped(point.href) + "\"/>\r\n";
        WriteNavPoints(point.children, depth + 1, numbering, out);
        AppendTabs(out, depth + 1);
        out += "</navPoint>\r\n";
    }
}

const CNcxCreator::Heading* CNcxCreator::HeadingTarget(std::int32_t pageNumber, const std::string& title,
                                                       std::optional<float> y) const
{
    const std::string wanted = Comparable(title);
    if (!wanted.empty())
        for (const Heading& heading : headings_)
            if (heading.place.pageNumber == pageNumber && HeadingHasTitle(Comparable(heading.title), wanted))
                return &heading;
    return HeadingNear(pageNumber, y);
}

const std::string* CNcxCreator::FileHoldingPage(std::int32_t pageNumber) const
{
    if (pageNumber <= 0)
        return nullptr;
    for (const std::string& file : pageFiles_) {
        const auto& pages = pagesByFile_.at(file);
        if (std::find(pages.begin(), pages.end(), pageNumber) != pages.end())
            return &file;
    }
    return nullptr;
}

bool CNcxCreator::WriteContentOpf(const folvara::oebps::BookMetadata& metadata, const std::string& coverImage,
                                  const std::vector<std::string>& pictureFiles, const std::filesystem::path& folder,
                                  std::string& error) const
{
    const std::string author = XmlEscaped(metadata.author);
    const std::string creator = author.empty() ? std::string()
                                               : "\t\t<dc:creator opf:role=\"aut\" opf:file-as=\"" + author + "\">" +
                                                     author + "</dc:creator>\r\n";
    const std::string date = metadata.date.empty() ? std::string()
                                                   : "\t\t<dc:date opf:event=\"original-publication\">" +
                                                         XmlEscaped(metadata.date) + "</dc:date>\r\n";
    // The builder takes the cover from this meta (EXTH 201/202 and the
    // library's thumbnail); the guide names it for other readers.
    const std::string cover = coverImage.empty() ? std::string() : "\t\t<meta name=\"cover\" content=\"cover\" />\r\n";
    std::string opf = FillTemplate(OpfHead, {{"##Title##", XmlEscaped(metadata.title)},
                                             {"##Creator##", creator},
                                             {"##Language##", XmlEscaped(metadata.language)},
                                             {"##Identifier##", XmlEscaped(metadata.identifier)},
                                             {"##Date##", date},
                                             {"##Cover##", cover}});
    opf += "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n";
    opf += "\t\t<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n";
    for (const std::string& file : pageFiles_) {
        opf += "\t\t<item id=\"";
        opf += WithoutExtension(file);
        opf += "\" href=\"" + file + "\" media-type=\"application/xhtml+xml\" />\r\n";
    }
    for (const std::string& picture : pictureFiles)
        opf += "\t\t<item id=\"" + std::string(WithoutExtension(picture)) + "\" href=\"" + picture +
               "\" media-type=\"" + std::string(folvara::oebps::pictureMediaType(picture)) + "\" />\r\n";
    if (!coverImage.empty())
        opf += "\t\t<item id=\"cover\" href=\"" + XmlEscaped(coverImage) + "\" media-type=\"image/jpeg\" />\r\n";
    opf += "\t</manifest>\r\n";
    opf += metadata.rightToLeft ? "\t<spine toc=\"ncx\" page-progression-direction=\"rtl\">\r\n"
                                : "\t<spine toc=\"ncx\">\r\n";
    for (const std::string& file : pageFiles_) {
        opf += "\t\t<itemref idref=\"";
        opf += WithoutExtension(file);
        opf += "\" linear=\"yes\" />\r\n";
    }
    opf += "\t</spine>\r\n";
    if (!coverImage.empty())
        opf += "\t<guide>\r\n\t\t<reference type=\"cover\" title=\"Cover\" href=\"" + XmlEscaped(coverImage) +
               "\" />\r\n\t</guide>\r\n";
    opf += "</package>\r\n";
    return WriteTextFile(folder / "content.opf", opf, error);
}

std::unique_ptr<CNcxCreator> CreateNcxCreator(std::int32_t kind)
{
    switch (kind) {
    case 1:
        return std::make_unique<CNcxCreator>();
    case 2:
        return std::make_unique<CKindleNcxCreator>();
    default:
        return nullptr;
    }
}

bool WriteTocNcx(const std::filesystem::path& folder, const CNcxCreator& creator,
                 const folvara::model::DocumentFacts& facts, const folvara::oebps::BookMetadata& metadata,
                 std::string& error)
{
    std::string ncx = FillTemplate(NcxHead, {{"##Title##", XmlEscaped(metadata.title)},
                                             {"##Language##", XmlEscaped(metadata.language)},
                                             {"##Identifier##", XmlEscaped(metadata.identifier)}});
    creator.WriteNavMap(facts, ncx);
    ncx += NcxTail;
    return WriteTextFile(folder / "toc.ncx", ncx, error);
}
