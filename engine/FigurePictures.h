// SPDX-License-Identifier: AGPL-3.0-or-later
// Keeps what a page shows that its text cannot: each drawing and each
// display formula becomes a picture that stands in the flow where it stood
// on the page, and the text inside it (labels, the formula's glyphs) leaves
// the text flow; a run of glyphs without Unicode meaning becomes a picture
// inside its line. No such glyph stays in the text.
#pragma once

#include "engine/PngEncoding.h"
#include "model/PageSink.h"
#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <vector>

namespace engine
{

// Draws the page's drawings and formulas from list (bounds: the page's)
// and hands them to sink; adds a PageImage for each block picture to
// images (in reading order, pictures captured inside a drawing taken out),
// takes their text out of text and puts inline pictures into it. With
// blockPictures false only the glyphs without meaning are handled. A part
// that cannot be drawn is left out with a MuPDF warning; never throws
// except std::bad_alloc.
void DrawFigurePictures(fz_context* ctx, fz_display_list* list, fz_rect bounds, folvara::model::PageSink& sink,
                        PngEffort effort, bool blockPictures, TextPage& text, std::vector<PageImage>& images,
                        fz_cookie* cookie = nullptr);

} // namespace engine
