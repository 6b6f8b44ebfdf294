// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/BookToc.h"

#include <algorithm>

namespace folvara::mobi
{

namespace
{

// Walks the tree depth first and appends a parent before its children, so a node's parent index
// points to an earlier place in out, or is -1 at the top.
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
            // Such an entry is kept despite the warning; its offset falls back to bodyStart if
            // offsetOf finds none.
            if (key >= markup.anchorOffsets.size() || markup.anchorOffsets[key] < 0)
                diagnostics.warning(ncxName, "entry '" + point.label + "': target '" + point.target +
                                                 "' not found; it points at the start of " + file);
            out.push_back({point.label, markup.offsetOf(flow, key).value_or(markup.bodyStart), depth, parent, key});
            self = static_cast<int>(out.size() - 1);
        }
        // If self is still the parent, the entry was left out and its children move up into its
        // place. A dropped top-level entry leaves its children at depth 0 with parent -1.
        collectToc(point.children, self == parent ? depth : depth + 1, self, flow, markup, documents, ncxName, out,
                   diagnostics);
    }
}

} // namespace

std::string withFragment(const std::string& target)
{
    return target.find('#') == std::string::npos ? target + "#" : target;
}

// Adds all targets, even those outside the book; collectToc leaves these out later.
void registerNavigationTargets(const std::vector<NavPoint>& points, BookFlow& flow)
{
    for (const NavPoint& point : points) {
        flow.keyFor(withFragment(point.target));
        registerNavigationTargets(point.children, flow);
    }
}

std::vector<TocNode> placeNavigation(const std::vector<NavPoint>& points, BookFlow& flow, const Markup& markup,
                                     const std::unordered_set<std::string>& documents, const std::string& ncxName,
                                     Diagnostics& diagnostics)
{
    std::vector<TocNode> nodes;
    collectToc(points, 0, -1, flow, markup, documents, ncxName, nodes, diagnostics);
    return nodes;
}

// Lengths are worked out in the order of the nodes, before the entries are rearranged by depth.
// Parent and child links are then expressed in the new order.
std::vector<IndexEntry> indexEntries(std::vector<TocNode> nodes, std::uint32_t bodyEnd)
{
    // Only a flat list may be sorted and thinned out, as moving nodes would break the parent
    // indices of a nested one. Of several entries at one offset the first in NCX order stays,
    // thanks to the stable sort.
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
        // An entry runs to the next one of the same or a lesser depth, so it covers its children.
        // Offsets 0, 100, 200, 500 at depths 0, 1, 1, 0 with bodyEnd 800 give lengths 500, 100,
        // 300, 300.
        std::uint32_t end = bodyEnd;
        for (std::size_t j = i + 1; j < nodes.size(); ++j)
            if (nodes[j].depth <= nodes[i].depth) {
                end = nodes[j].offset;
                break;
            }
        // A nested list is not sorted by offset, so the next entry may lie earlier in the text;
        // the length is then 0 instead of an unsigned wraparound.
        lengths[i] = end > nodes[i].offset ? end - nodes[i].offset : 0;
    }

    std::vector<std::size_t> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Groups the entries by depth and keeps their order within each. A, a1, B, b1 becomes A, B,
    // a1, b1, which puts the children of one parent next to each other.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return nodes[a].depth < nodes[b].depth; });
    // The inverse of order: from a node's old index to its place among the entries, needed to
    // translate parent indices.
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
    // Goes through the entries in ascending order, so the first child met sets firstChild and the
    // last one leaves its index in lastChild. As siblings are adjacent, the two bound the whole
    // range of children.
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

} // namespace folvara::mobi
