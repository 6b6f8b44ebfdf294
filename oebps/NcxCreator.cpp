// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/NcxCreator.h"

#include "base/Utf8.h"
#include "oebps/KindleNcxCreator.h"
#include "oebps/NcxWriter.h"
#include "oebps/OpfWriter.h"
#include "oebps/PackageText.h"
#include "oebps/XmlText.h"

#include <utility>

namespace
{

// A heading's entry in the navigation shows at most this much of its text.
constexpr std::size_t MaxHeadingLabelBytes = 256;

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
    // A title of only spaces, tabs and line breaks counts as missing; any other title is returned
    // as it stands, with its outer blanks.
    if (entry.title.find_first_not_of(" \t\r\n") != std::string::npos)
        return entry.title;
    const std::int32_t page = TargetPage(entry.target);
    // An untitled entry for page 12 reads "Page 12". One without a page number that is not marked
    // unresolved reads "Page 1", and an unresolved one reads "Untitled".
    return page > 0 ? "Page " + std::to_string(page) : "Untitled";
}

} // namespace

void CNcxCreator::WriteNavMap(const folvara::model::DocumentFacts& facts, std::string& out) const
{
    // The call is virtual, so CKindleNcxCreator's own choice of entries reaches the map through
    // this same method.
    folvara::oebps::appendNavPoints(Navigation(facts), out);
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::Navigation(const folvara::model::DocumentFacts& facts) const
{
    // The outline wins over headings, and headings win over the plain list of page files.
    if (facts.outline.empty())
        return Headings().empty() ? FileNavigation() : HeadingNavigation();
    std::vector<folvara::oebps::NavPoint> points;
    NavTarget before;
    AddOutlineNavigation(facts.outline, before, points);
    return points;
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::FileNavigation() const
{
    std::vector<folvara::oebps::NavPoint> points;
    // The label is the file name without its extension, so "page-12.xhtml" is listed as "page-12".
    for (const std::string& file : PageFiles())
        points.push_back({std::string(folvara::oebps::withoutExtension(file)), file, {}});
    return points;
}

void CNcxCreator::AddOutlineNavigation(const std::vector<folvara::model::OutlineEntry>& entries, NavTarget& before,
                                       std::vector<folvara::oebps::NavPoint>& out) const
{
    for (const folvara::model::OutlineEntry& entry : entries) {
        folvara::oebps::NavPoint& point = out.emplace_back();
        point.label = EntryLabel(entry);
        // The recursion shares this one reference, so a first child is compared with its parent,
        // and the next sibling with the last descendant written before it.
        before = OutlineTarget(entry, before);
        point.href = before.href;
        // The fallback goes into the entry only. before keeps its empty href, so the next entry is
        // not held back by a place that was never found.
        if (point.href.empty() && !PageFiles().empty())
            point.href = PageFiles().front();
        // The recursion grows point.children and not out, so the reference to point stays valid.
        AddOutlineNavigation(entry.children, before, point.children);
    }
}

CNcxCreator::NavTarget CNcxCreator::OutlineTarget(const folvara::model::OutlineEntry& entry,
                                                  const NavTarget& before) const
{
    NavTarget target;
    target.page = TargetPage(entry.target);
    // A matching heading is tried first because its id marks the exact spot, while the page anchor
    // only marks where the page begins.
    if (const Heading* heading = HeadingTitled(target.page, entry.title, entry.target.y)) {
        target.href = heading->file + "#" + heading->id;
        target.ordinal = heading->ordinal;
    } else if (const std::string* file = FileHoldingPage(target.page)) {
        target.href = *file + "#page-" + std::to_string(target.page);
        target.ordinal = PageOrdinal(target.page);
    }
    // Keeps entries from stepping backwards within the book. If the last target was on page 5 at
    // ordinal 12 and this one is on page 5 at ordinal 10, the last target is reused. An entry for
    // an earlier page may still go back.
    if (!target.href.empty() && !before.href.empty() && target.page >= before.page && target.ordinal < before.ordinal)
        return before;
    return target;
}

std::vector<folvara::oebps::NavPoint> CNcxCreator::HeadingNavigation() const
{
    // A heading nests under the nearest one before it of a smaller level.
    std::vector<folvara::oebps::NavPoint> points;
    std::vector<std::pair<int, std::vector<folvara::oebps::NavPoint>*>> open; // level, its children
    for (const Heading& heading : Headings()) {
        // With levels 1, 3, 2, the 3 nests under the 1; the 2 then closes the 3 and becomes its
        // sibling.
        while (!open.empty() && open.back().first >= heading.level)
            open.pop_back();
        std::vector<folvara::oebps::NavPoint>& siblings = open.empty() ? points : *open.back().second;
        siblings.push_back({std::string(folvara::base::utf8Prefix(heading.title, MaxHeadingLabelBytes)),
                            heading.file + "#" + heading.id,
                            {}});
        // The stored pointer survives later growth of siblings, because a heading is added there
        // only after the open entries below that list have been popped.
        open.emplace_back(heading.level, &siblings.back().children);
    }
    return points;
}

bool CNcxCreator::WriteContentOpf(const folvara::oebps::BookMetadata& metadata, const std::string& coverImage,
                                  const std::vector<std::string>& pictureFiles, const std::filesystem::path& folder,
                                  std::string& error) const
{
    return folvara::oebps::writeOpfDocument(folder, metadata, {PageFiles(), pictureFiles, coverImage}, error);
}

std::unique_ptr<CNcxCreator> CreateNcxCreator(std::int32_t kind)
{
    switch (kind) {
    case 1:
        return std::make_unique<CNcxCreator>();
    case 2:
        return std::make_unique<CKindleNcxCreator>();
    default:
        // Other kinds give null, which the caller must check before passing a creator to
        // WriteTocNcx by reference.
        return nullptr;
    }
}

bool WriteTocNcx(const std::filesystem::path& folder, const CNcxCreator& creator,
                 const folvara::model::DocumentFacts& facts, const folvara::oebps::BookMetadata& metadata,
                 std::string& error)
{
    std::string navMap;
    creator.WriteNavMap(facts, navMap);
    return folvara::oebps::writeNcxDocument(folder, metadata, navMap, error);
}
