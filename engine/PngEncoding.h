// SPDX-License-Identifier: AGPL-3.0-or-later
// Pictures leave the engine as PNG bytes: the writers never see a pixmap.
#pragma once

#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace engine
{

// How hard the encoder works: Small for pictures that stay in what the user
// gets (an EPUB, a package), Fast for a work file that the MOBI builder reads
// once, where deflate at its usual level costs more than decoding did.
enum class PngEffort { Small, Fast };

// The pixmap (grey or RGB) as PNG bytes in png; an alpha channel is dropped
// by laying the picture over white. Returns false with the encoder's message
// in *error (when not null) when encoding failed; never throws.
bool EncodePng(fz_context* ctx, fz_pixmap* pixmap, PngEffort effort, std::vector<unsigned char>& png,
               std::string* error);

} // namespace engine
