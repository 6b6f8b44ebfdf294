// SPDX-License-Identifier: AGPL-3.0-or-later
// Captures a page's text from its display list: MuPDF's structured text,
// regrouped into spans of one document-wide style each.
#pragma once

#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <string>

namespace engine
{

class StyleIndex;

// Replays list with the identity transform and no limiting area, so text
// off the page counts too. Filled, stroked, clipping and invisible text are
// all captured; clipping and invisible text get black. Styles come from
// styles (made in its sheet when new). Returns false with MuPDF's message in *error
// when the capture failed as a whole; never throws. A cookie whose abort flag
// is set ends the replay early (the caller checks the flag).
bool CaptureText(fz_context* ctx, fz_display_list* list, fz_rect pageBounds, StyleIndex& styles, TextPage& page,
                 std::string* error, fz_cookie* cookie = nullptr);

} // namespace engine
