// SPDX-License-Identifier: AGPL-3.0-or-later
// What an XPS package says about itself. MuPDF reads no metadata from XPS,
// so the package's core properties (the part its "_rels/.rels" names, most
// often "docProps/core.xml") are read here.
#pragma once

#include "model/DocumentFacts.h"

#include <mupdf/fitz.h>

#include <string>

namespace engine
{

// When document is an XPS package (opened from path), fills the facts that
// are still empty (title, author, language, creation date) from its core
// properties. Other documents, and packages without core properties or
// whose parts cannot be read, leave facts as they are.
// May throw std::bad_alloc.
void ReadXpsCoreProperties(fz_context* ctx, fz_document* document, const std::string& path,
                           folvara::model::DocumentFacts& facts);

} // namespace engine
