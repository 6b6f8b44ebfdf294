// SPDX-License-Identifier: AGPL-3.0-or-later
// Reading elements out of MuPDF's XML trees (XPS package parts, XMP
// packets), whatever namespace prefix the producer chose.
//
// Threads: any; no MuPDF call here raises an error.
#pragma once

#include <mupdf/fitz.h>

#include <string>
#include <string_view>

namespace engine
{

// The tag's name without its namespace prefix ("dc:title" -> "title");
// empty for a text node.
std::string_view LocalName(fz_xml* node);

// The first element named local (any prefix) among node's descendants, in
// document order; null for none. A walk over the tree's own links, not a
// recursion: the nesting is the document's to choose.
fz_xml* FindElement(fz_xml* node, std::string_view local);

// The element's text, with runs of blanks made one space and none at either
// end; empty for a null element.
std::string TextOf(fz_xml* element);

} // namespace engine
