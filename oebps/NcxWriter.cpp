// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/NcxWriter.h"

#include "oebps/PackageText.h"
#include "oebps/TextFile.h"
#include "oebps/XmlText.h"

#include <map>

namespace folvara::oebps
{
namespace
{

// Builds the text of "toc.ncx" and writes it to disk. The caller first has appendNavPoints turn
// the tree of entries into markup, then passes that string to ncxDocument or writeNcxDocument,
// which sets it between the filled head and the tail without escaping it again. Labels, targets
// and metadata values are escaped on the way in, so they arrive as plain text. One numbering runs
// by reference through the whole recursion, so ids and play orders carry on across levels.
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

constexpr std::string_view NcxTail = "\t</navMap>\r\n</ncx>";

// The top-level points stand at this depth of tabs, inside <navMap>.
constexpr int TopLevelDepth = 1;

// The ids in pre-order, and the place in the reading order, which points
// leading to one target share.
struct NavNumbering {
    // Both are the next unused number. For the targets a, b, a the ids run 1, 2, 3 while the play
    // orders are 1, 2, 1.
    int id = 1, nextOrder = 1;
    std::map<std::string, int> orderOfTarget;
};

void AppendTabs(std::string& out, int count)
{
    out.append(static_cast<std::size_t>(count), '\t');
}

void AppendNavPoints(const std::vector<NavPoint>& points, int depth, NavNumbering& numbering, std::string& out)
{
    for (const NavPoint& point : points) {
        // emplace leaves an entry that exists alone, so a repeated target gets the place it was
        // first given, and nextOrder moves on only for a new one. The key is the whole href, "#id"
        // included.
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
        // Children go inside their parent's element, after it took its id, which makes the ids
        // pre-order.
        AppendNavPoints(point.children, depth + 1, numbering, out);
        AppendTabs(out, depth + 1);
        out += "</navPoint>\r\n";
    }
}

} // namespace

void appendNavPoints(const std::vector<NavPoint>& points, std::string& out)
{
    // Numbering restarts with each call, so one map's points must all come in a single call or
    // their ids would repeat.
    NavNumbering numbering;
    AppendNavPoints(points, TopLevelDepth, numbering, out);
}

std::string ncxDocument(const BookMetadata& metadata, std::string_view navMap)
{
    std::string ncx = fillTemplate(NcxHead, {{"##Title##", XmlEscaped(metadata.title)},
                                             {"##Language##", XmlEscaped(metadata.language)},
                                             {"##Identifier##", XmlEscaped(metadata.identifier)}});
    // Added after the template is filled, so a label that holds "##Title##" is kept as it is.
    ncx += navMap;
    ncx += NcxTail;
    return ncx;
}

bool writeNcxDocument(const std::filesystem::path& folder, const BookMetadata& metadata, std::string_view navMap,
                      std::string& error)
{
    return WriteTextFile(folder / "toc.ncx", ncxDocument(metadata, navMap), error);
}

} // namespace folvara::oebps
