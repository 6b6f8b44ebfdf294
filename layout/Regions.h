// SPDX-License-Identifier: AGPL-3.0-or-later
// The white of a page: the vertical bands of white that run between columns
// through many lines, told apart from the wide gaps a single line has (a
// loose justified line, a tab stop, a list label standing off its text);
// and text that stands off the page's flow (drawn at an angle, or a light
// watermark), which must not join the columns it crosses.
#pragma once

#include "model/TextPage.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace folvara::layout
{

// The rows of a page, top to bottom, each with the horizontal spans its
// text covers. Answers whether a gap in one row is a gutter: a band of white
// that runs on through the rows above and below it.
class WhiteBands
{
  public:
    struct Span {
        float x0 = 0, x1 = 0;
        float size = 0; // of its text; 0 when unknown
    };
    // Rows come top to bottom; spans sorted by their left edges.
    void AddRow(float y0, float y1, const std::vector<Span>& spans);
    // Whether the white between gapX0 and gapX1 in the row runs on into
    // the nearest row above or below with text by it: a gap that the lines
    // around it cross is this line's own (a loose line, a tab stop).
    bool IsGutter(std::size_t row, float gapX0, float gapX1, float size) const;

  private:
    struct Row {
        float y0 = 0, y1 = 0;
        std::vector<float> x0;    // the spans' left edges, ascending
        std::vector<float> reach; // the farthest right edge of the spans up to each one
        float size = INFINITY;    // of its smallest text: the size its word spaces go by
    };
    // How a row meets a gap of another row: its text runs across it, or
    // leaves a wide white inside it with text on both sides, or on one side
    // only where that text's edge lines up with the gap's (Edge), or it has
    // no text near it.
    enum class Band { Crossed, White, Edge, Away };
    Band Through(const Row& row, float gapX0, float gapX1, float size) const;
    // How the nearest row above (direction -1) or below (1) with text by
    // the gap meets it, and how far that row stands from this one; Away
    // when there is none close enough.
    Band Nearest(std::size_t row, int direction, float gapX0, float gapX1, float size, float& distance) const;

    std::vector<Row> rows_;
};

// A vertical strip between two columns of a page.
struct Gutter {
    float x0 = 0, x1 = 0;
};
// The gutters, left to right, among the boxes of lines that may stand in
// columns, which span left to right: strips that almost no line crosses,
// with lines on both sides. Lines wider than most of the span cross every
// gutter and take no part.
std::vector<Gutter> FindGutters(const std::vector<Rect>& lines, float left, float right);

// A line of text drawn at an angle, neither across nor up the page.
bool IsAngled(const TextLine& line);
// A style light enough to be a watermark behind the text.
bool IsLight(const TextStyle* style);

} // namespace folvara::layout
