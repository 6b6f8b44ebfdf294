// SPDX-License-Identifier: AGPL-3.0-or-later
// Captures a page's pictures from its display list without drawing it: a
// device that keeps the clipping in force and hands every image it is asked
// to draw to the page sink as PNG bytes, with the image's own pixels up to
// the size of a reader's screen.
#pragma once

#include "engine/PngEncoding.h"
#include "model/PageSink.h"
#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// How photographs are saved: as PNG like every picture (the MOBI builder
// makes its own JPEG of each); as JPEG (an EPUB's, which readers show as
// they are); or as JPEG only those that came as JPEG streams, scans and
// photographs (a MOBI's: the builder keeps such a JPEG as it is for the
// screen, so the picture is encoded once, not as PNG and again as JPEG).
enum class PhotoFormat { Png, Jpeg, JpegSources };

// Replays list with the identity transform, limited to area (the page's
// bounds in whole units): items and clips that do not meet the area are
// skipped. Each picture drawn is decoded at its own size (one larger than
// the largest reader's screen is drawn to fit that screen), converted
// to RGB unless it is grey or RGB, encoded as PNG with effort (as JPEG when
// photos is Jpeg and the picture is a photograph or scan without
// transparency: it came as a JPEG or JPEG 2000 stream, or it holds many
// colours and JPEG takes fewer bytes than PNG),
// handed to sink.picture,
// and listed with its box (whole units, cut to the area and the clipping)
// and the number the sink gave it. A picture that cannot be decoded,
// encoded or kept is skipped with a MuPDF warning, as is one that declares
// more than kLargestPicturePixels (counted in *tooLarge when tooLarge is not
// null; it is never decoded). The list comes back in reading order.
//
// Returns false with MuPDF's message in *error only when the replay failed
// as a whole; never throws. A cookie whose abort flag is set ends the
// replay early (the caller checks the flag).
bool CaptureImages(fz_context* ctx, fz_display_list* list, fz_irect area, folvara::model::PageSink& sink,
                   PngEffort effort, std::vector<PageImage>& images, std::string* error, fz_cookie* cookie = nullptr,
                   PhotoFormat photos = PhotoFormat::Png, std::int32_t* tooLarge = nullptr);

} // namespace engine
