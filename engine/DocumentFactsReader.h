// SPDX-License-Identifier: AGPL-3.0-or-later
// Reads what a document says about itself into the model's DocumentFacts:
// information entries, outline and links. MuPDF errors are caught inside:
// what cannot be read is left empty, with MuPDF's warning.
#pragma once

#include "model/DocumentFacts.h"

#include <mupdf/fitz.h>

#include <string>
#include <vector>

namespace engine
{

// Title, author, language, creation date and the outline of document.
// May throw std::bad_alloc.
void ReadDocumentFacts(fz_context* ctx, fz_document* document, folvara::model::DocumentFacts& facts);

// "urn:uuid:..." derived from the SHA-256 of the file's bytes: the same
// file always gives the same identifier. Empty when the file cannot be read.
std::string DocumentIdentifier(const std::string& path);

// The links of a loaded page. May throw std::bad_alloc.
std::vector<folvara::model::PageLink> ReadPageLinks(fz_context* ctx, fz_document* document, fz_page* page);

} // namespace engine
