// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Tables.h"

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// A table has at least this many rows of at least this many cells.
constexpr std::size_t TableRows = 3;
constexpr std::size_t TableColumns = 3;
// Its rows follow each other at most this many ems apart (a rule between
// rows takes some room).
constexpr float RowGapEms = 2.5f;
// A row of the table has cells in at least this many of its columns.
constexpr std::size_t LeastCellsInRow = 2;
// Most of a table's cells fill at most this share of the room to the next
// column; the lines of columns of text fill nearly all of it.
constexpr float TableFill = 0.75f;
// A table of two columns needs more than rows side by side, which columns
// of text, a definition beside its term and two authors' names also make:
// it has at least this many rows,
constexpr std::size_t TwoColumnRows = 4;
// the white between its columns is at least this many ems wide,
constexpr float TwoColumnGapEms = 1;
// each column's cells start (or end) within this many ems of each other,
constexpr float AlignEms = 0.5f;
// and no cell is wider than this share of the text's measure (the lines of
// columns of text and of definitions fill more of it).
constexpr float TwoColumnCellShare = 0.4f;

float Overlap(float a0, float a1, float b0, float b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

// The column whose extent the box overlaps most, or the nearest one.
std::size_t ColumnOf(const Rect& box, const std::vector<Rect>& columns)
{
    std::size_t best = 0;
    float bestScore = -INFINITY;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        float score = Overlap(columns[c].x0, columns[c].x1, box.x0, box.x1);
        if (score <= 0)
            score = -std::fabs((columns[c].x0 + columns[c].x1) - (box.x0 + box.x1));
        if (score > bestScore)
            bestScore = score, best = c;
    }
    return best;
}

// How many of the row's cells fall in a column, each in another one.
std::size_t Aligned(const std::vector<Rect>& row, const std::vector<Rect>& columns)
{
    std::vector<bool> taken(columns.size(), false);
    std::size_t aligned = 0;
    for (const Rect& box : row) {
        const std::size_t c = ColumnOf(box, columns);
        if (!taken[c] && Overlap(columns[c].x0, columns[c].x1, box.x0, box.x1) > 0) {
            taken[c] = true;
            ++aligned;
        }
    }
    return aligned;
}

Rect Extent(const std::vector<Rect>& row)
{
    Rect box = row.front();
    for (const Rect& r : row)
        box = Union(box, r);
    return box;
}

// How much of the room from its column to the next one a cell of rows
// first to last fills, the median over the cells.
float Fill(const std::vector<std::vector<Rect>>& rows, std::size_t first, std::size_t last,
           const std::vector<Rect>& columns)
{
    std::vector<float> fills;
    for (std::size_t k = first; k <= last; ++k)
        for (const Rect& box : rows[k]) {
            const std::size_t c = ColumnOf(box, columns);
            if (c + 1 >= columns.size())
                continue;
            const float room = columns[c + 1].x0 - columns[c].x0;
            if (room > 0)
                fills.push_back(std::min((box.x1 - box.x0) / room, 1.0f));
        }
    if (fills.empty())
        return 1;
    std::nth_element(fills.begin(), fills.begin() + static_cast<std::ptrdiff_t>(fills.size() / 2), fills.end());
    return fills[fills.size() / 2];
}

// The last row of a table of two columns that starts at row first, or
// first itself when none starts there. measure is the width of the text.
std::size_t TwoColumnTable(const std::vector<std::vector<Rect>>& rows, const std::vector<float>& sizes,
                           std::size_t first, float measure)
{
    const float tolerance = AlignEms * std::max(sizes[first], 1.0f);
    auto shortCells = [&](const std::vector<Rect>& row) {
        return std::all_of(row.begin(), row.end(),
                           [&](const Rect& cell) { return cell.x1 - cell.x0 <= TwoColumnCellShare * measure; });
    };
    if (!shortCells(rows[first]))
        return first;
    // Whether each column's cells have started and ended together so far.
    bool starts[2] = {true, true}, ends[2] = {true, true};
    std::size_t last = first;
    while (last + 1 < rows.size()) {
        const std::vector<Rect>& row = rows[last + 1];
        if (row.size() != 2 || row[0].y0 - rows[last][0].y1 > RowGapEms * std::max(sizes[last], 1.0f) ||
            !shortCells(row))
            break;
        bool aligned = true;
        bool rowStarts[2], rowEnds[2];
        for (std::size_t cell = 0; cell < 2; ++cell) {
            rowStarts[cell] = starts[cell] && std::fabs(row[cell].x0 - rows[first][cell].x0) <= tolerance;
            rowEnds[cell] = ends[cell] && std::fabs(row[cell].x1 - rows[first][cell].x1) <= tolerance;
            aligned = aligned && (rowStarts[cell] || rowEnds[cell]);
        }
        if (!aligned)
            break;
        std::copy(rowStarts, rowStarts + 2, starts);
        std::copy(rowEnds, rowEnds + 2, ends);
        ++last;
    }
    if (last + 1 - first < TwoColumnRows)
        return first;
    // Lines that start and end together are a column of justified text.
    if (starts[0] && ends[0])
        return first;
    float leftEnd = -INFINITY, rightStart = INFINITY;
    for (std::size_t k = first; k <= last; ++k) {
        leftEnd = std::max(leftEnd, rows[k][0].x1);
        rightStart = std::min(rightStart, rows[k][1].x0);
    }
    if (rightStart - leftEnd < TwoColumnGapEms * std::max(sizes[first], 1.0f))
        return first;
    // The lines of columns of text fill their column; a table's cells
    // leave white after most of them.
    const std::vector<Rect> columns = {rows[first][0],
                                       Rect{rightStart, rows[first][1].y0, rightStart, rows[first][1].y1}};
    if (Fill(rows, first, last, columns) > TableFill)
        return first;
    return last;
}

} // namespace

std::vector<std::vector<TablePlace>> FindTables(const std::vector<std::vector<Rect>>& rows,
                                                const std::vector<float>& sizes)
{
    std::vector<std::vector<TablePlace>> places;
    places.reserve(rows.size());
    for (const std::vector<Rect>& row : rows)
        places.emplace_back(row.size());
    float left = INFINITY, right = -INFINITY;
    for (const std::vector<Rect>& row : rows)
        for (const Rect& box : row) {
            left = std::min(left, box.x0);
            right = std::max(right, box.x1);
        }
    std::int32_t tables = 0;
    std::size_t firstFree = 0; // the first row after the last table
    for (std::size_t r = 0; r < rows.size();) {
        if (rows[r].size() == 2) {
            const std::size_t last = TwoColumnTable(rows, sizes, r, right - left);
            if (last != r) {
                ++tables;
                for (std::size_t k = r; k <= last; ++k)
                    for (std::size_t i = 0; i < 2; ++i)
                        places[k][i] =
                            TablePlace{tables, static_cast<std::int32_t>(k - r), static_cast<std::int32_t>(i)};
                r = last + 1;
                firstFree = r;
                continue;
            }
        }
        if (rows[r].size() < TableColumns) {
            ++r;
            continue;
        }
        // The row with the most cells so far gives the columns.
        std::vector<Rect> columns = rows[r];
        const Rect span = Extent(rows[r]);
        std::size_t last = r, fullRows = 1;
        for (std::size_t next = r + 1; next < rows.size(); ++next) {
            const std::vector<Rect>& row = rows[next];
            if (row.size() < LeastCellsInRow)
                break;
            const Rect extent = Extent(row);
            // Text running across the table's width beside it is no row.
            if (extent.x0 < span.x0 - RowGapEms * sizes[next] || extent.x1 > span.x1 + RowGapEms * sizes[next])
                break;
            if (extent.y0 - Extent(rows[last]).y1 > RowGapEms * std::max(sizes[last], 1.0f))
                break;
            if (Aligned(row, columns) < std::min(row.size(), TableColumns))
                break;
            if (row.size() > columns.size())
                columns = row;
            fullRows += row.size() >= TableColumns ? 1 : 0;
            last = next;
        }
        if (last + 1 - r < TableRows || fullRows < TableRows) {
            ++r;
            continue;
        }
        // Columns of text, not a table: none of its rows starts one either.
        if (Fill(rows, r, last, columns) > TableFill) {
            r = last + 1;
            firstFree = r;
            continue;
        }
        // Rows before the first full one belong to the table too when they
        // line up with it (a table whose first rows leave a column empty).
        std::size_t start = r;
        while (start > firstFree && rows[start - 1].size() >= LeastCellsInRow &&
               Extent(rows[start]).y0 - Extent(rows[start - 1]).y1 <= RowGapEms * std::max(sizes[start], 1.0f) &&
               Aligned(rows[start - 1], columns) == rows[start - 1].size())
            --start;
        r = start;
        ++tables;
        for (std::size_t k = r; k <= last; ++k)
            for (std::size_t i = 0; i < rows[k].size(); ++i)
                places[k][i] = TablePlace{tables, static_cast<std::int32_t>(k - r),
                                          static_cast<std::int32_t>(ColumnOf(rows[k][i], columns))};
        r = last + 1;
        firstFree = r;
    }
    return places;
}

} // namespace folvara::layout
