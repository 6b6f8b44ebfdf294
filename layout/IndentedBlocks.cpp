// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/IndentedBlocks.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// A block stands at least this many ems in from its column's start (a
// first-line indent alone makes no block: it has one line).
constexpr float BlockIndentEms = 0.7f;
// Its lines start within this many ems of each other.
constexpr float SameStartEms = 0.5f;
// Its first line may stand this many ems further in (a paragraph's indent),
// and its lines, of a list with hanging items, so many ems in from the
// block's start (an item's text under its label).
constexpr float FirstLineIndentEms = 3;
constexpr float HangingIndentEms = 4;
// Its lines follow each other at most this much farther apart than the
// page's usual step (a larger step is a gap between paragraphs).
constexpr float BlockStepFactor = 1.3f;
// Sizes within this share of each other are one size.
constexpr float SizeTolerance = 0.08f;
// A block has at least this many lines, and at least so many of them
// (its last aside) reach its right edge within this many ems: the lines
// of a block of text share an edge on both sides, where a run of short
// indented paragraphs (the lines of a dialogue) ends raggedly.
constexpr std::size_t LeastBlockLines = 3;
constexpr std::size_t LeastFullLines = 2;
constexpr float SameEdgeEms = 1;
// A block spans at least this share of its column's width: short lines
// that happen to line up are single lines, not a block.
constexpr float LeastBlockShare = 0.5f;

float ColumnStart(const OrderedItem& item)
{
    return item.line->rightToLeft ? -item.columnX1 : item.columnX0;
}

// Whether line b goes on the block whose line before is a; a may be the
// block's first line, indented further than the others (by up to
// FirstLineIndentEms), when firstLine is set. Lines of hanging items start
// at the block's start (blockStart, the least so far) or a little in from
// it.
bool Continues(const OrderedItem& a, const OrderedItem& b, float pitch, bool firstLine, float blockStart)
{
    const VisualLine &x = *a.line, &y = *b.line;
    const float size = std::max(x.size, y.size);
    const float step = y.foot - x.foot;
    const float indent = x.start() - y.start();
    // Only a block set in from its column hangs: a list at the column's
    // start is measured against the column.
    const bool setIn = blockStart - ColumnStart(a) > BlockIndentEms * size;
    auto hangs = [&](const VisualLine& line) {
        return line.start() - blockStart >= -SameStartEms * size &&
               line.start() - blockStart <= HangingIndentEms * size;
    };
    const bool sameStart = std::fabs(indent) <= SameStartEms * size ||
                           (firstLine && indent > 0 && indent <= FirstLineIndentEms * size) ||
                           (setIn && hangs(x) && hangs(y));
    return a.region == b.region && x.rightToLeft == y.rightToLeft && y.table.table == 0 &&
           std::fabs(x.size - y.size) <= SizeTolerance * size && sameStart && step > 0 &&
           step <= BlockStepFactor * pitch + 0.5f;
}

} // namespace

void MeasureIndentedBlocks(std::vector<OrderedItem>& order, const std::vector<bool>& apart, float pitch)
{
    auto usable = [&](std::size_t i) {
        return order[i].line && !apart[i] && !order[i].line->offFlow && order[i].line->table.table == 0;
    };
    for (std::size_t begin = 0; begin < order.size();) {
        if (!usable(begin)) {
            ++begin;
            continue;
        }
        std::size_t end = begin + 1;
        float blockStart = order[begin].line->start();
        while (end < order.size() && usable(end) &&
               Continues(order[end - 1], order[end], pitch, end == begin + 1, blockStart)) {
            blockStart = std::min(blockStart, order[end].line->start());
            ++end;
        }
        const VisualLine& first = *order[begin].line;
        // Where the block's lines start: its second line's start, past a
        // first-line indent, or an item's label before its hanging text.
        const OrderedItem& body = order[end - begin >= 2 ? begin + 1 : begin];
        const bool indented = blockStart - ColumnStart(body) > BlockIndentEms * std::max(first.size, 1.0f);
        float x0 = first.box.x0, x1 = first.box.x1;
        for (std::size_t i = begin; i < end; ++i) {
            x0 = std::min(x0, order[i].line->box.x0);
            x1 = std::max(x1, order[i].line->box.x1);
        }
        // The edge in reading direction where the block's lines end.
        const float edge = first.rightToLeft ? -x0 : x1;
        std::size_t full = 0;
        for (std::size_t i = begin; i + 1 < end; ++i)
            full += edge - order[i].line->end() <= SameEdgeEms * std::max(order[i].line->size, 1.0f) ? 1 : 0;
        const bool wide = x1 - x0 >= LeastBlockShare * (order[begin].columnX1 - order[begin].columnX0);
        if (end - begin >= LeastBlockLines && indented && wide && full >= LeastFullLines) {
            for (std::size_t i = begin; i < end; ++i) {
                order[i].columnX0 = x0;
                order[i].columnX1 = x1;
                order[i].inBlock = true;
            }
        }
        begin = end;
    }
}

} // namespace folvara::layout
