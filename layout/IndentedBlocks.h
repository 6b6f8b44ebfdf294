// SPDX-License-Identifier: AGPL-3.0-or-later
// Blocks set off from their column by a left indent (an abstract, a block
// quotation, the text of a definition): their lines are measured against
// the block's own edges, so that a line ending at the block's right edge
// counts as full and the block's lines join into paragraphs as body text
// does.
#pragma once

#include "layout/ReadingOrder.h"

#include <vector>

namespace folvara::layout
{

// Gives the lines of each indented block of the page (two or more lines in
// a row of one size that start at the same place, in from their column's
// start, a usual line step apart) the block's edges as their column's.
// pitch is the page's usual line step; lines marked in `apart` (code,
// footnotes) belong to no block.
void MeasureIndentedBlocks(std::vector<OrderedItem>& order, const std::vector<bool>& apart, float pitch);

} // namespace folvara::layout
