#include "layout/Regions.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// A gutter runs through at least this many rows with text on both its
// sides, the row that asks included: a gap only one or two lines have is a
// loose line or a tab stop.
constexpr int MinimumBandRows = 3;
// Rows looked at above and below the one that asks.
constexpr std::size_t BandReach = 12;
// A step between rows larger than this many ems ends the search: the
// band of another block.
constexpr float BandRowStepEms = 4;
// The width of the band tested, as a share of the gap, at most an em: the
// edges of columns are ragged by a little.
constexpr float BandShareOfGap = 0.5f;
// A line is angled when it climbs more than this share of its run (and
// runs more than this share of its climb), over at least so many
// characters: a superscript at a short line's end is no slope.
constexpr float AngleShare = 0.3f;
constexpr int LeastAngledCharacters = 4;
// Colour channels all at least this light make a watermark's grey.
constexpr float LightChannel = 0.6f;

} // namespace

void WhiteBands::AddRow(float y0, float y1, const std::vector<Span>& spans)
{
    Row row{y0, y1, {}, {}};
    row.x0.reserve(spans.size());
    row.reach.reserve(spans.size());
    float reach = -INFINITY;
    for (const Span& span : spans) {
        reach = std::max(reach, span.x1);
        row.x0.push_back(span.x0);
        row.reach.push_back(reach);
    }
    rows_.push_back(std::move(row));
}

WhiteBands::Band WhiteBands::Through(const Row& row, float bandX0, float bandX1) const
{
    if (row.x0.empty())
        return Band::OneSide;
    // The spans that begin left of the band's right edge; one of them
    // crosses the band when it reaches past its left edge.
    const auto before = std::lower_bound(row.x0.begin(), row.x0.end(), bandX1);
    const std::size_t count = static_cast<std::size_t>(before - row.x0.begin());
    if (count > 0 && row.reach[count - 1] > bandX0)
        return Band::Crossed;
    const bool left = count > 0;
    const bool right = count < row.x0.size();
    return left && right ? Band::BothSides : Band::OneSide;
}

int WhiteBands::RowsWithBand(std::size_t row, float bandX0, float bandX1, float size) const
{
    int count = 1;
    const float maxStep = BandRowStepEms * size;
    for (const int direction : {-1, 1}) {
        std::size_t at = row;
        for (std::size_t steps = 0; steps < BandReach; ++steps) {
            if (direction < 0 ? at == 0 : at + 1 >= rows_.size())
                break;
            const std::size_t next = direction < 0 ? at - 1 : at + 1;
            const float step = direction < 0 ? rows_[at].y0 - rows_[next].y1 : rows_[next].y0 - rows_[at].y1;
            if (step > maxStep)
                break;
            const Band band = Through(rows_[next], bandX0, bandX1);
            if (band == Band::Crossed)
                break;
            count += band == Band::BothSides ? 1 : 0;
            at = next;
        }
    }
    return count;
}

bool WhiteBands::IsGutter(std::size_t row, float gapX0, float gapX1, float size) const
{
    if (row >= rows_.size() || gapX1 <= gapX0)
        return false;
    // The edge of the column after the gap is where columns line up (text
    // set flush to the start); text set flush to the other side lines up
    // before the gap.
    const float width = std::min(BandShareOfGap * (gapX1 - gapX0), size);
    const float inset = 0.05f * width;
    return RowsWithBand(row, gapX1 - width, gapX1 - inset, size) >= MinimumBandRows ||
           RowsWithBand(row, gapX0 + inset, gapX0 + width, size) >= MinimumBandRows;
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
