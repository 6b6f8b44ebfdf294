// SPDX-License-Identifier: AGPL-3.0-or-later
// What a PDF's XMP metadata (the catalog's /Metadata stream) says about the
// document: many PDF makers write the title and authors there alone.
#pragma once

#include <mupdf/fitz.h>

#include <string>

namespace engine
{

struct XmpFacts {
    std::string title;    // dc:title, its default-language entry (else the first)
    std::string author;   // dc:creator, the names joined by ", "
    std::string language; // dc:language, the first
};

// The facts of document's XMP metadata; all empty for a document that is no
// PDF, has none, or whose metadata is too large or not XML. MuPDF errors are
// caught inside. May throw std::bad_alloc.
XmpFacts ReadXmpFacts(fz_context* ctx, fz_document* document);

} // namespace engine
