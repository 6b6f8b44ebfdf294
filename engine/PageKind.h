// SPDX-License-Identifier: AGPL-3.0-or-later
// Tells the pages that cannot be reflowed from their text: a scanned page
// (one picture over the whole page with only invisible text, as OCR tools
// write it, over it), and the pages of a document laid out as fixed pages:
// slides, posters and dense sheets of boxes and columns.
#pragma once

#include "model/TextPage.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>

namespace engine
{

// What the replay of a page's display list paints, counted without decoding
// a picture.
struct PageInk {
    float pictureShare = 0;        // of the page's area under pictures (overlaps counted twice)
    bool greyPictures = true;      // every picture is grey, 1-bit or a stencil
    std::int64_t visibleChars = 0; // filled, stroked or clipping text
    std::int64_t invisibleChars = 0;
};

// Counts what list paints inside bounds. False with MuPDF's message in
// *error when the replay failed; never throws.
bool SurveyPage(fz_context* ctx, fz_display_list* list, fz_rect bounds, PageInk& ink, std::string* error,
                fz_cookie* cookie = nullptr);

// A scanned page: pictures cover (nearly) all of it and its only text is
// invisible. A page of pictures with no text at all (a comic, a plate) is
// not one: it keeps its own pictures.
bool IsScannedPage(const PageInk& ink);

// How a page is laid out, judged from its size and its text; a page
// without text is flowing.
enum class PageLayout {
    Flowing,    // text a reader can reflow
    Slide,      // landscape, few words in large type
    Poster,     // larger than A3
    DenseSheet, // landscape, three or more columns of text side by side
};
PageLayout LayoutOf(const TextPage& page);

// True when most of the first pages of document are slides, posters or
// dense sheets: the document is written as one picture per page. Pages that
// cannot be read count as flowing. Never throws MuPDF errors.
bool IsFixedLayoutDocument(fz_context* ctx, fz_document* document);

// The title a slide shows: the text set largest in the top part of the page
// (its consecutive lines of that size joined by a space), as UTF-8; empty
// when the top holds no text.
std::string SlideTitle(const TextPage& page);

} // namespace engine
