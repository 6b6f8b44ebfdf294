// SPDX-License-Identifier: AGPL-3.0-or-later
// Tables among a page's lines: three or more rows of lines standing side by
// side (parted by gutters), three or more to a row, in columns that line up
// from row to row; or four or more rows of two short cells each, in two
// columns that line up and stand apart by a wide gap. A table is read row by row, never merged into
// paragraphs and never read column by column.
#pragma once

#include "model/TextPage.h"

#include <cstdint>
#include <vector>

namespace folvara::layout
{

// Where a line stands in a table: table 0 for none, else the table's number
// on its page (from 1), its row and column (from 0).
struct TablePlace {
    std::int32_t table = 0;
    std::int32_t row = 0, column = 0;
};

// rows holds the page's rows top to bottom, each the boxes of its lines left
// to right; sizes their text size. Gives each line its place.
std::vector<std::vector<TablePlace>> FindTables(const std::vector<std::vector<Rect>>& rows,
                                                const std::vector<float>& sizes);

} // namespace folvara::layout
