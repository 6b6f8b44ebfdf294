// SPDX-License-Identifier: AGPL-3.0-or-later
// The ink of a few glyphs of a page: how far their outlines reach, which
// the boxes of the text (made from the fonts' ascent and descent) do not
// tell for a tall symbol, a big bracket or a Type 3 glyph.
#pragma once

#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <vector>

namespace engine
{

// Replays list over area and returns, for each of boxes, the union of the
// outlines of the glyphs painted with their origin (the pen's place on the
// baseline) inside that box, and, with counts, whose character counts (a
// tall glyph's box also holds glyphs of the lines around it); an empty Rect
// where none was found. Never throws except std::bad_alloc; a replay that
// fails leaves what it found.
std::vector<Rect> GlyphInk(fz_context* ctx, fz_display_list* list, fz_rect area, const std::vector<Rect>& boxes,
                           fz_cookie* cookie = nullptr, bool (*counts)(std::int32_t c) = nullptr);

} // namespace engine
