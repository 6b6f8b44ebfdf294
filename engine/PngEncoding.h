// Pictures leave the engine as PNG bytes: the writers never see a pixmap.
#pragma once

#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace engine
{

// The pixmap (grey or RGB) as PNG bytes in png; an alpha channel is dropped
// by laying the picture over white. Returns false with MuPDF's message in
// *error (when not null) when encoding failed; never throws.
bool EncodePng(fz_context* ctx, fz_pixmap* pixmap, std::vector<unsigned char>& png, std::string* error);

} // namespace engine
