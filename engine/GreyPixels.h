// SPDX-License-Identifier: AGPL-3.0-or-later
// Whether drawn pixels have any colour: a picture without colour is stored
// grey, in a third of the samples.
#pragma once

#include <mupdf/fitz.h>

namespace engine
{

// True for a grey pixmap, and for an RGB one in which no pixel's channels
// stand further apart than the noise of anti-aliasing and scanning.
bool HasNoColour(fz_context* ctx, fz_pixmap* pixmap);

} // namespace engine
