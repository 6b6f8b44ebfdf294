// SPDX-License-Identifier: AGPL-3.0-or-later
// The reading order of one page: its columns found from where its lines
// stand (not from the order the content drew them), full-width lines and
// pictures kept where they stand vertically, the columns of each band read
// one after the other (right to left in a right-to-left document).
#pragma once

#include "layout/PageLines.h"

#include <cstdint>
#include <vector>

namespace folvara::layout
{

struct OrderedItem {
    const VisualLine* line = nullptr; // a line, or
    const PageImage* image = nullptr; // a picture
    std::int32_t region = 0;          // changes where a column or full-width band begins
    bool fullWidth = false;           // crosses the gutters between columns
    float columnX0 = 0, columnX1 = 0; // the edges of the column (or the text) it stands in
    bool titleRow = false;            // one of lines side by side under a title (its authors)
    bool inBlock = false;             // measured against the edges of a block set in from its column
};

// The lines and pictures of a page in reading order; the items point into
// lines and images, which must outlive them.
std::vector<OrderedItem> OrderPage(const std::vector<VisualLine>& lines, const std::vector<PageImage>& images,
                                   bool rightToLeftDocument);

} // namespace folvara::layout
