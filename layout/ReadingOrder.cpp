// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/ReadingOrder.h"

#include "layout/Regions.h"
#include "layout/Runs.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace folvara::layout
{
namespace
{

// A title over the columns is centred on the text within this share of its
// width, and stands at least this many ems in from its column's edge ...
constexpr float TitleCentreShare = 0.05f;
constexpr float TitleInsetEms = 2;
// ... or is set this much larger than most of the page's lines.
constexpr float TitleScale = 1.15f;
// Lines across the columns that follow each other this many ems apart or
// less make one block (an abstract); lines of a column beside such a block,
// at least this many, are a narrow column of its own (keywords beside an
// abstract).
constexpr float BlockLineGapEms = 1;
constexpr std::size_t LeastSideLines = 2;
// The last line of the block's paragraph has its size within this share.
constexpr float SameSizeShare = 0.1f;
// A column's lines end at its edge: at least this many of them end within
// this many points of each other, and at most one line in this many (or one
// line) runs past it (overfull into the margin, or a note beside the text).
constexpr std::size_t LeastLinesAtEdge = 3;
constexpr float SameEdgePoints = 1;
constexpr std::size_t LinesPerLineBeyond = 5;

struct Placed {
    OrderedItem item;
    Rect box;
    int column = -1;     // -1: across the gutters
    bool beside = false; // in a narrow column beside a block across the gutters
};

// Where most full lines end, from the ends of a column's lines (right
// edges, or left edges negated): of the ends past which few lines run, the
// one that the most lines reach, when several do (a few notes in the
// margin may line up too); else the farthest end.
float EdgeOfMostLines(std::vector<float> ends)
{
    if (ends.empty())
        return 0;
    std::sort(ends.begin(), ends.end(), std::greater<>());
    const std::size_t mostBeyond = std::max<std::size_t>(1, ends.size() / LinesPerLineBeyond);
    const Run edge = DensestRun(ends, SameEdgePoints, mostBeyond);
    // An edge inside some lines' ends holds more lines than run past it.
    return edge.count >= LeastLinesAtEdge && edge.count > edge.begin ? ends[edge.begin] : ends.front();
}

// The edges of each column, from the lines of text that stand in it: a
// table wider than the text would set the edge out of the text's reach,
// and every line would end short of it, as would a line set overfull into
// the margin (or start beyond a note beside the text). A column of tables
// alone takes their edges. Lines beside a
// block across the columns have edges of their own.
void ColumnEdges(const std::vector<Placed>& placed, float left, float right, std::vector<float>& columnX0,
                 std::vector<float>& columnX1)
{
    const std::size_t columns = columnX0.size();
    std::fill(columnX0.begin(), columnX0.end(), right);
    std::fill(columnX1.begin(), columnX1.end(), left);
    std::vector<bool> hasText(columns, false);
    for (const Placed& p : placed)
        if (p.item.line && p.column >= 0 && !p.beside && p.item.line->table.table == 0)
            hasText[p.column] = true;
    std::vector<std::vector<float>> rightEdges(columns), leftEdges(columns);
    for (const Placed& p : placed)
        if (p.item.line && p.column >= 0 && !p.beside && (p.item.line->table.table == 0 || !hasText[p.column])) {
            const auto column = static_cast<std::size_t>(p.column);
            columnX0[column] = std::min(columnX0[column], p.box.x0);
            columnX1[column] = std::max(columnX1[column], p.box.x1);
            rightEdges[column].push_back(p.box.x1);
            leftEdges[column].push_back(-p.box.x0);
        }
    // A column's edges are where its lines end and start, not where an
    // overfull line ends or a note in the margin starts.
    for (std::size_t column = 0; column < columns; ++column)
        if (!rightEdges[column].empty()) {
            columnX1[column] = EdgeOfMostLines(std::move(rightEdges[column]));
            columnX0[column] = -EdgeOfMostLines(std::move(leftEdges[column]));
        }
}

// A block of lines across the columns (an abstract) may have a narrow column
// beside it (keywords): lines of a column that stand level with the block
// and wholly to one side of it. The bands cut by the block's lines would
// interleave the two line by line; the narrow column is read as a column of
// its own after the block, and the block's lines measure against the
// block's own edges. placed is in reading order and stays so. True when
// there was such a column.
bool SetSideColumnsApart(std::vector<Placed>& placed)
{
    std::int32_t freeRegion = 0;
    for (const Placed& p : placed)
        freeRegion = std::max(freeRegion, p.item.region + 1);
    std::vector<std::size_t> across;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].item.line && placed[i].column < 0)
            across.push_back(i);
    std::sort(across.begin(), across.end(),
              [&](std::size_t a, std::size_t b) { return placed[a].box.y0 < placed[b].box.y0; });
    std::vector<bool> moved(placed.size(), false);
    std::map<std::size_t, std::vector<std::size_t>> after; // a block's last line -> its narrow column
    for (std::size_t begin = 0; begin < across.size();) {
        // One block: lines across the columns close above each other, and
        // the short last line of its paragraph under them, which crosses
        // no gutter.
        std::size_t end = begin + 1;
        Rect block = placed[across[begin]].box;
        std::vector<std::size_t> members{across[begin]};
        while (end < across.size()) {
            const Placed& next = placed[across[end]];
            if (next.box.y0 - block.y1 > BlockLineGapEms * std::max(next.item.line->size, 1.0f))
                break;
            block = Union(block, next.box);
            members.push_back(across[end]);
            ++end;
        }
        const float blockSize = std::max(placed[across[end - 1]].item.line->size, 1.0f);
        for (std::size_t i = 0; i < placed.size() && end - begin >= 2; ++i) {
            const Placed& p = placed[i];
            if (p.item.line && p.column >= 0 && p.box.y0 > block.y1 &&
                p.box.y0 - block.y1 <= BlockLineGapEms * blockSize && std::fabs(p.box.x0 - block.x0) <= blockSize &&
                p.box.x1 < block.x1 && std::fabs(p.item.line->size - blockSize) < SameSizeShare * blockSize) {
                members.push_back(i);
                block = Union(block, p.box);
                break;
            }
        }
        std::vector<std::size_t> side;
        bool overlapped = false;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            const float middle = (p.box.y0 + p.box.y1) / 2;
            if (p.column < 0 || middle < block.y0 || middle > block.y1 ||
                std::find(members.begin(), members.end(), i) != members.end())
                continue;
            if (p.item.line && (p.box.x0 >= block.x1 || p.box.x1 <= block.x0))
                side.push_back(i);
            else
                overlapped = true;
        }
        if (end - begin >= 2 && side.size() >= LeastSideLines && !overlapped) {
            Rect sideBox = placed[side.front()].box;
            for (const std::size_t i : side)
                sideBox = Union(sideBox, placed[i].box);
            for (const std::size_t i : side) {
                placed[i].item.region = freeRegion;
                placed[i].item.columnX0 = sideBox.x0;
                placed[i].item.columnX1 = sideBox.x1;
                placed[i].beside = true;
                moved[i] = true;
            }
            ++freeRegion;
            // The block's lines read as one band, the short last line too.
            const std::int32_t region = placed[members.front()].item.region;
            for (const std::size_t i : members) {
                placed[i].item.columnX0 = block.x0;
                placed[i].item.columnX1 = block.x1;
                placed[i].item.region = region;
                placed[i].item.fullWidth = true;
                placed[i].column = -1;
            }
            after[*std::max_element(members.begin(), members.end())] = std::move(side);
        }
        begin = end;
    }
    if (after.empty())
        return false;
    std::vector<Placed> order;
    order.reserve(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (!moved[i])
            order.push_back(placed[i]);
        if (const auto found = after.find(i); found != after.end())
            for (const std::size_t k : found->second)
                order.push_back(placed[k]);
    }
    placed = std::move(order);
    return true;
}

// Lines side by side on one baseline above all the columns' text (authors
// under a title) stand across the columns when together they are centred
// and each stands in from its column's edge: read in the title block, not
// as the first line of each column.
void SetTitleRowsAcross(std::vector<Placed>& placed, const std::vector<float>& columnX0, float centre, float width)
{
    std::vector<std::size_t> inColumns;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].column >= 0)
            inColumns.push_back(i);
    std::sort(inColumns.begin(), inColumns.end(),
              [&](std::size_t a, std::size_t b) { return placed[a].box.y0 < placed[b].box.y0; });
    if (inColumns.empty() || !placed[inColumns.front()].item.line)
        return;
    // The top row: lines that overlap the topmost one by half its height.
    const Rect& top = placed[inColumns.front()].box;
    std::vector<std::size_t> row;
    Rect box = top;
    float rest = INFINITY; // where the text under the row begins
    for (const std::size_t i : inColumns) {
        const Rect& b = placed[i].box;
        if (placed[i].item.line && std::min(b.y1, top.y1) - std::max(b.y0, top.y0) > 0.5f * (top.y1 - top.y0)) {
            row.push_back(i);
            box = Union(box, b);
        } else {
            rest = std::min(rest, b.y0);
        }
    }
    if (row.size() < 2 || box.y1 > rest || std::fabs((box.x0 + box.x1) / 2 - centre) > TitleCentreShare * width)
        return;
    for (const std::size_t i : row) {
        const Placed& p = placed[i];
        if (p.box.x0 <= columnX0[p.column] + TitleInsetEms * std::max(p.item.line->size, 1.0f))
            return;
    }
    for (const std::size_t i : row) {
        placed[i].column = -1;
        placed[i].item.titleRow = true;
    }
}

} // namespace

std::vector<OrderedItem> OrderPage(const std::vector<VisualLine>& lines, const std::vector<PageImage>& images,
                                   bool rightToLeftDocument)
{
    // Lines drawn at an angle stand across the columns: they take no part
    // in finding them, and are read after the page's other text.
    float left = 0, right = 0;
    bool any = false;
    for (const VisualLine& line : lines) {
        if (line.offFlow)
            continue;
        left = !any ? line.box.x0 : std::min(left, line.box.x0);
        right = !any ? line.box.x1 : std::max(right, line.box.x1);
        any = true;
    }
    std::vector<Rect> columnLines;
    for (const VisualLine& line : lines)
        if (!line.offFlow && line.table.table == 0)
            columnLines.push_back(line.box);
    const std::vector<Gutter> gutters = any ? FindGutters(columnLines, left, right) : std::vector<Gutter>{};
    const int columns = static_cast<int>(gutters.size()) + 1;

    std::vector<Placed> placed;
    placed.reserve(lines.size() + images.size());
    auto place = [&](const Rect& box, OrderedItem item) {
        Placed p{item, box, 0};
        for (const Gutter& g : gutters) {
            const float middle = (g.x0 + g.x1) / 2;
            if (box.x0 < middle - 1 && box.x1 > middle + 1) {
                p.column = -1;
                break;
            }
            if ((box.x0 + box.x1) / 2 > middle)
                ++p.column;
        }
        placed.push_back(p);
    };
    // A table stands in the columns as one block: its lines take the box of
    // the whole table, and keep their order (row by row) among themselves.
    std::map<std::int32_t, Rect> tables;
    for (const VisualLine& line : lines) {
        if (line.table.table == 0)
            continue;
        const auto [found, added] = tables.emplace(line.table.table, line.box);
        found->second = Union(found->second, line.box);
    }
    for (const VisualLine& line : lines)
        if (!line.offFlow)
            place(line.table.table != 0 ? tables[line.table.table] : line.box, OrderedItem{&line, nullptr});
    for (const PageImage& image : images)
        place(image.box, OrderedItem{nullptr, &image});

    std::vector<float> columnX0(columns), columnX1(columns);
    ColumnEdges(placed, left, right, columnX0, columnX1);

    // A title block centred over the columns, above all of their text, is
    // read first even where it crosses no gutter (over the middle one of
    // three columns).
    if (columns > 1) {
        std::vector<float> columnTop(columns, INFINITY);
        for (const Placed& p : placed)
            if (p.item.line && p.column >= 0)
                columnTop[p.column] = std::min(columnTop[p.column], p.box.y0);
        const float centre = (left + right) / 2;
        std::vector<float> sizes;
        for (const Placed& p : placed)
            if (p.item.line)
                sizes.push_back(p.item.line->size);
        std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
        const float usualSize = sizes.empty() ? 0 : sizes[sizes.size() / 2];
        for (Placed& p : placed) {
            if (!p.item.line || p.column < 0)
                continue;
            const float size = std::max(p.item.line->size, 1.0f);
            bool aboveOthers = true;
            for (int c = 0; c < columns; ++c)
                aboveOthers = aboveOthers && (c == p.column || p.box.y1 <= columnTop[c]);
            const bool centred = std::fabs((p.box.x0 + p.box.x1) / 2 - centre) <= TitleCentreShare * (right - left);
            const bool inset = p.box.x0 > columnX0[p.column] + TitleInsetEms * size;
            const bool larger = size >= TitleScale * usualSize;
            if (aboveOthers && centred && (inset || larger))
                p.column = -1;
        }
        SetTitleRowsAcross(placed, columnX0, (left + right) / 2, right - left);
    }

    // Full-width items cut the page into bands; each band's columns are read
    // in turn, then the full-width item below them.
    std::vector<float> cuts;
    for (const Placed& p : placed)
        if (p.column < 0)
            cuts.push_back((p.box.y0 + p.box.y1) / 2);
    std::sort(cuts.begin(), cuts.end());
    for (Placed& p : placed) {
        const float middle = (p.box.y0 + p.box.y1) / 2;
        const int band = static_cast<int>(std::lower_bound(cuts.begin(), cuts.end(), middle) - cuts.begin());
        const int readColumn = p.column < 0 ? columns : (rightToLeftDocument ? columns - 1 - p.column : p.column);
        p.item.region = band * (columns + 1) + readColumn;
        p.item.fullWidth = p.column < 0 && columns > 1;
        if (p.column < 0) {
            p.item.columnX0 = left;
            p.item.columnX1 = right;
        } else {
            p.item.columnX0 = columnX0[p.column];
            p.item.columnX1 = columnX1[p.column];
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.item.region != b.item.region)
            return a.item.region < b.item.region;
        return a.box.y0 + a.box.y1 < b.box.y0 + b.box.y1;
    });
    // Pieces of one row stand side by side: read them in the direction of
    // the text, not by the height of their boxes.
    for (std::size_t begin = 0; begin < placed.size();) {
        std::size_t end = begin + 1;
        const Rect& first = placed[begin].box;
        while (end < placed.size() && placed[end].item.region == placed[begin].item.region &&
               std::min(first.y1, placed[end].box.y1) - std::max(first.y0, placed[end].box.y0) >
                   0.5f * std::min(first.y1 - first.y0, placed[end].box.y1 - placed[end].box.y0))
            ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(begin),
                         placed.begin() + static_cast<std::ptrdiff_t>(end), [&](const Placed& a, const Placed& b) {
                             return rightToLeftDocument ? a.box.x1 > b.box.x1 : a.box.x0 < b.box.x0;
                         });
        begin = end;
    }
    if (SetSideColumnsApart(placed)) {
        ColumnEdges(placed, left, right, columnX0, columnX1);
        for (Placed& p : placed)
            if (p.column >= 0 && !p.beside) {
                p.item.columnX0 = columnX0[p.column];
                p.item.columnX1 = columnX1[p.column];
            }
    }
    // Full-width lines that follow each other with no column between them
    // are one band: the lines of a title or an abstract.
    for (std::size_t i = 1; i < placed.size(); ++i)
        if (placed[i].column < 0 && placed[i - 1].column < 0)
            placed[i].item.region = placed[i - 1].item.region;
    std::vector<OrderedItem> order;
    order.reserve(placed.size());
    for (const Placed& p : placed)
        order.push_back(p.item);
    std::int32_t region = order.empty() ? 0 : order.back().region;
    for (const VisualLine& line : lines)
        if (line.offFlow)
            order.push_back(OrderedItem{&line, nullptr, ++region, false, line.box.x0, line.box.x1});
    return order;
}

} // namespace folvara::layout
