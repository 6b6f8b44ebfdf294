// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/NcxDocument.h"

#include "mobi/OpfPackage.h"
#include "mobi/XmlDocument.h"

namespace folvara::mobi
{

namespace
{

// Turns an NCX navMap into a tree of labels and package-relative targets. loadNcx() reads and
// parses the file, then readNavPoints() walks the map and calls itself for nested points, keeping
// document order. A file that cannot be read or parsed gives an empty list.
void readNavPoints(const xmlNode* parent, const std::string& ncxName, std::vector<NavPoint>& points)
{
    for (const xmlNode* node = parent->children; node; node = node->next) {
        if (!isElement(node, "navPoint"))
            continue;
        NavPoint point;
        if (const xmlNode* label = firstChildElement(node, "navLabel"))
            point.label = collapsedText(label);
        if (const xmlNode* content = firstChildElement(node, "content")) {
            // `src` is relative to the NCX file: in "nav/toc.ncx", "../text/a.html#c1" leads to
            // "text/a.html#c1".
            const ResolvedHref href = resolveHref(ncxName, attributeOf(content, "src"));
            // An external link leaves the target empty, but the point is kept for its label and
            // children.
            if (!href.external)
                point.target = href.fragment.empty() ? href.name : href.name + "#" + href.fragment;
        }
        readNavPoints(node, ncxName, point.children);
        points.push_back(std::move(point));
    }
}

} // namespace

std::vector<NavPoint> loadNcx(const OpfPackage& package, const std::string& name, Diagnostics& diagnostics)
{
    std::vector<NavPoint> points;
    std::string content, error;
    if (!package.read(name, content, error)) {
        diagnostics.warning(name, "cannot read the table of contents (" + error + "); the book has none");
        return points;
    }
    const XmlDocument doc = XmlDocument::parse(content, error);
    if (!doc) {
        diagnostics.warning(name, "the table of contents is not well-formed XML (" + error + "); the book has none");
        return points;
    }
    // Without a navMap the list stays empty and no warning is given.
    if (const xmlNode* navMap = firstChildElement(doc.root(), "navMap"))
        readNavPoints(navMap, name, points);
    return points;
}

} // namespace folvara::mobi
