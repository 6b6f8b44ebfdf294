// SPDX-License-Identifier: AGPL-3.0-or-later
// Draws a part of a page as a picture: a drawing, a formula, a run of glyphs
// that reads only as a picture.
#pragma once

#include "engine/PngEncoding.h"
#include "model/PageSink.h"
#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <cstdint>

namespace engine
{

// Draws what list paints inside region (page units) at scale pixels per
// unit, no larger than a reader's largest screen, over white and in grey
// when nothing in it has colour, and hands it to sink as PNG. Returns the
// number the sink gave it; 0 (with a MuPDF warning) when it could not be
// drawn or kept. Never throws. With keep, only what lies inside keep is
// drawn and the rest of the region stays white (a formula's picture made
// taller than the formula must not show the text above or below it).
std::int32_t DrawRegion(fz_context* ctx, fz_display_list* list, const Rect& region, float scale, PngEffort effort,
                        folvara::model::PageSink& sink, fz_cookie* cookie = nullptr, const Rect* keep = nullptr);

} // namespace engine
