// SPDX-License-Identifier: AGPL-3.0-or-later
// The driver: opens one document, reads its facts, converts its pages in
// order into the record's page sink, and finishes the sink once every page
// was converted.
#pragma once

#include "engine/ConversionRecord.h"
#include "engine/MuPdf.h"
#include "engine/PDFParser.h"

#include <mupdf/fitz.h>

#include <string>

// Which reader opens path, by the text after its last ".", ignoring ASCII
// case: ".pdf" PDF, ".xps", ".oxps" and ".rels" XPS, ".cbz" CBZ. Returns the
// extension MuPDF knows the reader by (".pdf", ".xps" or ".cbz"); null when
// the extension names no reader, or there is none.
const char* ReaderFor(const std::string& path);

// The reader for a file whose extension names none, by its first bytes:
// "%PDF-" in the first kilobyte is PDF, a ZIP archive holding
// "[Content_Types].xml" is XPS, any other ZIP archive CBZ (pages of
// pictures). Null when the file cannot be read or is none of these.
const char* RecogniseReader(fz_context* ctx, const std::string& path);

// Opens the document at path with the handler for reader (see ReaderFor)
// into document; file holds the stream of a reader that reads from one.
// False with MuPDF's message in *error (when not null).
bool OpenDocument(fz_context* ctx, const std::string& path, const char* reader, engine::Document& document,
                  engine::Stream& file, std::string* error);

// The area whose pictures are captured: the page's bounds rounded to whole
// units, with a small tolerance so that 0.0004 .. 612.0009 gives 0 .. 612.
fz_irect CaptureArea(fz_rect bounds);

// Converts the document at path (UTF-8, whole). Reports the page count and
// each finished page through the record's callback, and polls it for a stop
// before every page; asks it for the password of a protected document.
// Returns how it ended: NoSuchFile, CannotReadFile (with the system's
// error), NotADocument, CannotOpen, NeedsPassword (none given),
// WrongPassword, NoPages, UnreadablePages (rebuilt by MuPDF and found
// without pages, or no page could be read), OnlyPictures (no text while
// pictures are ignored), NothingToConvert, Stopped (E_ABORT), or WriteFailed
// with the sink's first write failure.
// Never throws MuPDF errors; may throw std::bad_alloc.
ConversionStatus ConvertDocument(ConversionRecord& record, const std::string& path);

// Converts page number (from 1) of document: loads it, records it once into
// a display list, captures its text, pictures and links, and hands it to
// the sink. Damage inside the page's content (a picture that cannot be
// loaded or decoded, faults MuPDF recovers from) gives warnings and leaves
// the rest of the page in. Returns CannotLoadPage or CannotConvertPage with
// the page number when the page is lost.
ConversionStatus ConvertPage(ConversionRecord& record, fz_document* document, std::int32_t number);
