// Reads a document's information entries through MuPDF.
#pragma once

#include <string>

struct fz_context;
struct fz_document;

// The UTF-8 value of the information entry key ("Title", "Author"), cut to at
// most 255 bytes at a character boundary; empty when the document has none
// or MuPDF fails. Never throws; MuPDF errors are caught inside.
std::string GetDocumentInfo(fz_context* ctx, fz_document* document, const char* key);
