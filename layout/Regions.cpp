// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Regions.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// Rows looked at above and below the one that asks.
constexpr std::size_t BandReach = 12;
// A step between rows larger than this many ems ends the search: the
// band of another block.
constexpr float BandRowStepEms = 4;
// A row whose text ends (or begins) this many ems or less from the band,
// on one side of it only, lines up with the column there: the rows of two
// columns need not share baselines.
constexpr float NearBandEms = 3;
// A white in a neighbouring line continues a gutter when it is this many
// ems wide at least: word spaces, even loose ones, are narrower.
constexpr float MinimumGutterEms = 0.9f;
// Column edges line up within this many ems.
constexpr float AlignEms = 1;
// A line is angled when it climbs more than this share of its run (and
// runs more than this share of its climb), over at least so many
// characters: a superscript at a short line's end is no slope.
constexpr float AngleShare = 0.3f;
constexpr int LeastAngledCharacters = 4;
// Colour channels all at least this light make a watermark's grey.
constexpr float LightChannel = 0.6f;

// Lines narrower than this share of the text's width may stand in a column;
// wider ones cross any gutter.
constexpr float ColumnShare = 0.6f;
// Lines narrower than this share say nothing about columns (labels, numbers).
constexpr float SideShare = 0.15f;
// The fewest column lines on each side of a gutter.
constexpr int MinimumSideLines = 3;
// A gutter has fewer than this many lines across it for each line beside
// it.
constexpr float MostCrossing = 2;
// The most bins the text's width is measured in: a bin a unit wide on
// common pages, wider on giant ones.
constexpr int MaxBins = 4096;

// Vertical strips that no column line crosses, with column lines on both
// sides: the gutters between columns, left to right.

} // namespace

std::vector<Gutter> FindGutters(const std::vector<Rect>& lines, float left, float right)
{
    const float width = right - left;
    if (!(width > 0))
        return {};
    const int bins = static_cast<int>(std::min(std::ceil(width), static_cast<float>(MaxBins - 1))) + 1;
    if (bins < 3)
        return {};
    const float unit = width / static_cast<float>(bins - 1);
    std::vector<int> cover(static_cast<std::size_t>(bins) + 1, 0), endsBefore(static_cast<std::size_t>(bins) + 1, 0),
        startsAfter(static_cast<std::size_t>(bins) + 1, 0);
    auto bin = [&](float x) { return std::clamp(static_cast<int>((x - left) / unit), 0, bins - 1); };
    for (const Rect& line : lines) {
        const float w = line.x1 - line.x0;
        if (w > ColumnShare * width)
            continue;
        ++cover[bin(line.x0)];
        --cover[bin(line.x1) + 1];
        if (w >= SideShare * width) {
            ++endsBefore[bin(line.x1) + 1];
            ++startsAfter[bin(line.x0)];
        }
    }
    // Running sums: lines covering, ended before and starting after each bin.
    std::vector<int> covering(bins), before(bins), after(bins);
    int c = 0, b = 0;
    for (int i = 0; i < bins; ++i) {
        c += cover[i];
        b += endsBefore[i];
        covering[i] = c;
        before[i] = b;
    }
    int a = 0;
    for (int i = bins - 1; i >= 0; --i) {
        after[i] = a;
        a += startsAfter[i];
    }
    std::vector<Gutter> gutters;
    int runStart = -1;
    for (int i = 0; i <= bins; ++i) {
        const bool free = i < bins && before[i] >= MinimumSideLines && after[i] >= MinimumSideLines &&
                          covering[i] <= std::max(1, (before[i] + after[i]) / 10);
        if (free && runStart < 0)
            runStart = i;
        if (!free && runStart >= 0) {
            gutters.push_back(Gutter{left + unit * static_cast<float>(runStart), left + unit * static_cast<float>(i)});
            runStart = -1;
        }
    }
    // White that most of the page's lines run across is no gutter: a few
    // short lines (the ends of paragraphs) beside a few centred ones (a
    // title) leave a strip between them on a page of one column.
    std::erase_if(gutters, [&](const Gutter& gutter) {
        const float middle = (gutter.x0 + gutter.x1) / 2;
        std::size_t crossing = 0, beside = 0;
        for (const Rect& line : lines) {
            if (line.x0 < middle && line.x1 > middle)
                ++crossing;
            else if (line.x1 - line.x0 <= ColumnShare * width)
                ++beside;
        }
        return static_cast<float>(crossing) >= MostCrossing * static_cast<float>(beside);
    });
    return gutters;
}

void WhiteBands::AddRow(float y0, float y1, const std::vector<Span>& spans)
{
    Row row{y0, y1, {}, {}, INFINITY};
    row.x0.reserve(spans.size());
    row.reach.reserve(spans.size());
    float reach = -INFINITY;
    for (const Span& span : spans) {
        reach = std::max(reach, span.x1);
        row.x0.push_back(span.x0);
        row.reach.push_back(reach);
        if (span.size > 0)
            row.size = std::min(row.size, span.size);
    }
    rows_.push_back(std::move(row));
}

WhiteBands::Band WhiteBands::Through(const Row& row, float gapX0, float gapX1, float size) const
{
    if (row.x0.empty())
        return Band::Away;
    const float near = NearBandEms * size;
    // The spans that begin before the gap cover it up to `cursor`; each span
    // inside it leaves the white before it.
    std::size_t i = static_cast<std::size_t>(std::lower_bound(row.x0.begin(), row.x0.end(), gapX0) - row.x0.begin());
    const bool textBefore = i > 0 && row.reach[i - 1] >= gapX0 - near;
    float cursor = i > 0 ? std::max(gapX0, row.reach[i - 1]) : gapX0;
    float widest = 0;
    bool textInside = false;
    for (; i < row.x0.size() && row.x0[i] < gapX1; ++i) {
        widest = std::max(widest, row.x0[i] - cursor);
        cursor = std::max(cursor, row.reach[i]);
        textInside = true;
    }
    widest = std::max(widest, gapX1 - cursor);
    const bool textAfter = i < row.x0.size() && row.x0[i] <= gapX1 + near;
    if (!textBefore && !textInside && !textAfter)
        return Band::Away;
    // Word spaces go by the size of the row's own text: a heading beside a
    // column of smaller text has a gutter no wider than that text's spaces.
    const float gutter = MinimumGutterEms * std::min(size, row.size);
    if (widest < gutter)
        return Band::Crossed;
    // White with text on both sides is a gutter's; with text on one side
    // only, when that text's edge lines up with the gap's (a column's edge
    // beside lines of the other column on other baselines), else it is a
    // margin of some other block.
    const std::size_t first =
        static_cast<std::size_t>(std::lower_bound(row.x0.begin(), row.x0.end(), gapX0) - row.x0.begin());
    const bool left = first > 0, right = first < row.x0.size();
    if (left && right)
        return Band::White;
    const float align = AlignEms * size;
    if (left && std::fabs(row.reach[first - 1] - gapX0) <= align)
        return Band::Edge;
    if (right && std::fabs(row.x0[first] - gapX1) <= align)
        return Band::Edge;
    return Band::Away;
}

WhiteBands::Band WhiteBands::Nearest(std::size_t row, int direction, float gapX0, float gapX1, float size,
                                     float& distance) const
{
    distance = INFINITY;
    const float maxStep = BandRowStepEms * size;
    std::size_t at = row;
    for (std::size_t steps = 0; steps < BandReach; ++steps) {
        if (direction < 0 ? at == 0 : at + 1 >= rows_.size())
            break;
        const std::size_t next = direction < 0 ? at - 1 : at + 1;
        const float step = direction < 0 ? rows_[at].y0 - rows_[next].y1 : rows_[next].y0 - rows_[at].y1;
        if (step > maxStep)
            break;
        const Band band = Through(rows_[next], gapX0, gapX1, size);
        if (band != Band::Away) {
            distance = direction < 0 ? rows_[row].y0 - rows_[next].y1 : rows_[next].y0 - rows_[row].y1;
            return band;
        }
        at = next;
    }
    return Band::Away;
}

bool WhiteBands::IsGutter(std::size_t row, float gapX0, float gapX1, float size) const
{
    if (row >= rows_.size() || gapX1 <= gapX0)
        return false;
    // The white runs on when the nearest line above or below with text by
    // the gap has a wide white inside it too; where both have text across
    // it, the gap is this line's own. A line that only ends (or starts)
    // where the gap does is a column's edge unless a line nearer on the
    // other side runs across the gap: then the edge is a chance, and the
    // gap a loose line's.
    float aboveDistance = 0, belowDistance = 0;
    const Band above = Nearest(row, -1, gapX0, gapX1, size, aboveDistance);
    const Band below = Nearest(row, 1, gapX0, gapX1, size, belowDistance);
    if (above == Band::White || below == Band::White)
        return true;
    return (above == Band::Edge && (below != Band::Crossed || belowDistance >= aboveDistance)) ||
           (below == Band::Edge && (above != Band::Crossed || aboveDistance >= belowDistance));
}

bool IsAngled(const TextLine& line)
{
    const TextChar* first = nullptr;
    const TextChar* last = nullptr;
    int characters = 0;
    for (const TextSpan& span : line.spans)
        for (const TextChar& ch : span.chars) {
            if (ch.c == ' ')
                continue;
            first = first ? first : &ch;
            last = &ch;
            ++characters;
        }
    if (characters < LeastAngledCharacters)
        return false;
    const float dx = std::fabs((last->box.x0 + last->box.x1) - (first->box.x0 + first->box.x1));
    const float dy = std::fabs((last->box.y0 + last->box.y1) - (first->box.y0 + first->box.y1));
    return dy > AngleShare * dx && dx > AngleShare * dy;
}

bool IsLight(const TextStyle* style)
{
    return style && style->color[0] >= LightChannel && style->color[1] >= LightChannel &&
           style->color[2] >= LightChannel;
}

} // namespace folvara::layout
