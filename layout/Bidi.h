// SPDX-License-Identifier: AGPL-3.0-or-later
// Right-to-left order through ICU's bidi algorithm.
#pragma once

#include "layout/PageLines.h"

#include <vector>

namespace folvara::layout
{

// Reorders a line's glyphs, given left to right as they stand on the page,
// into the order they are read in, with a right-to-left paragraph level when
// the line's first strong letter is right to left. Numbers and Latin words
// inside right-to-left text keep their own left-to-right order. Returns true
// for a right-to-left line; leaves the glyphs as they are if ICU fails.
bool VisualToLogical(std::vector<Glyph>& glyphs);

} // namespace folvara::layout
