// The driver: opens one document, reads its facts, converts its pages in
// order into the record's page sink, and finishes the sink once every page
// was converted.
#pragma once

#include "engine/ConversionRecord.h"
#include "engine/PDFParser.h"

#include <mupdf/fitz.h>

#include <string>

// Which reader opens path, by the text after its last ".", ignoring ASCII
// case: ".xps" and ".rels" XPS, ".cbz" CBZ, anything else (no dot too) PDF.
// Returns the extension MuPDF knows the reader by: ".xps", ".cbz" or ".pdf".
const char* ReaderFor(const std::string& path);

// The area whose pictures are captured: the page's bounds rounded to whole
// units, with a small tolerance so that 0.0004 .. 612.0009 gives 0 .. 612.
fz_irect CaptureArea(fz_rect bounds);

// Converts the document at path (UTF-8, whole). Reports the page count and
// each finished page through the record's callback, and polls it for a stop
// before every page. Returns how it ended: "cannot open", "needs a password"
// (no password is ever supplied), "cannot load page N", "cannot convert
// page N", "stopped" (E_ABORT), or the sink's first write failure.
// Never throws MuPDF errors; may throw std::bad_alloc.
ConversionStatus ConvertDocument(ConversionRecord& record, const std::string& path);

// Converts page number (from 1) of document: loads it, records it once into
// a display list, captures its text, pictures and links, and hands it to
// the sink. Damage inside the page's content (a picture that cannot be
// loaded or decoded, faults MuPDF recovers from) gives warnings and leaves
// the rest of the page in. Returns an empty reason on success.
ConversionStatus ConvertPage(ConversionRecord& record, fz_document* document, std::int32_t number);
