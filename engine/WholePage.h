// SPDX-License-Identifier: AGPL-3.0-or-later
// Pages written as one picture of the whole page: scanned pages, and every
// page of a document laid out as fixed pages (slides, posters, dense
// sheets) or of one the user wants as pictures.
#pragma once

#include "engine/ConversionRecord.h"
#include "engine/ImageCapture.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// The screen a page picture is drawn to fit, in pixels (aspect kept, so a
// landscape page stays landscape).
inline constexpr int PagePictureWidth = 1264;
inline constexpr int PagePictureHeight = 1680;

// Draws list (a page of bounds) on white to fit the screen, grey when grey
// is true, and encodes it: PNG, or JPEG for photos == Jpeg when that is
// smaller (a scan always as JPEG then). False with MuPDF's message in *error
// when it cannot be drawn or encoded; never throws.
bool DrawPagePicture(fz_context* ctx, fz_display_list* list, fz_rect bounds, bool grey, PngEffort effort,
                     PhotoFormat photos, bool scan, std::vector<unsigned char>& bytes, std::string* error,
                     fz_cookie* cookie = nullptr);

// What became of a page offered to WriteWholePage.
enum class WholePage {
    NotWhole,           // an ordinary page: capture its text and pictures
    TextWithoutPicture, // a scanned page whose text the user wants: capture its text only
    Written,            // handed to the sink (as a picture, or empty)
    Failed,             // could not be drawn; *error says why
};

// Writes page number of document (recorded into list, of bounds) as one
// picture when it is a scanned page or the document's pages are written as
// pictures (decided from the options, and for "automatic" from the first
// pages, when the first page is offered). A slide's title names its picture.
// A page holding a picture too large to decode is left to the ordinary
// capture, which leaves that picture out.
WholePage WriteWholePage(ConversionRecord& record, fz_document* document, fz_page* page, fz_display_list* list,
                         fz_rect bounds, std::int32_t number, std::string* error);

} // namespace engine
