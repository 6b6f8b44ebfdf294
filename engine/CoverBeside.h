// SPDX-License-Identifier: AGPL-3.0-or-later
// The book's cover, drawn beside the pages: a thread with a MuPDF context of
// its own (the engine's has no locks, which would cost every page) opens the
// document a second time and draws its first page while the engine reads
// the pages. Where that cannot be (a document that needed a password, no
// memory for a context), the cover is drawn from the engine's own document
// when it is taken.
#pragma once

#include <mupdf/fitz.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine
{

class CoverBeside
{
  public:
    // Starts drawing the cover of document, opened from path with the
    // handler for reader (".pdf", ".xps", ".cbz"); only with the engine's own
    // document unless mayOpenAgain. ctx and document must outlive Take.
    // The drawing context draws as ctx does (its anti-aliasing level).
    CoverBeside(fz_context* ctx, fz_document* document, const std::string& path, const char* reader, bool mayOpenAgain);
    // Waits for the drawing.
    ~CoverBeside();
    CoverBeside(const CoverBeside&) = delete;
    CoverBeside& operator=(const CoverBeside&) = delete;

    struct Result {
        // Empty when there is no cover; then why says why, or the first
        // page holds a picture too large to draw (tooLarge).
        std::vector<unsigned char> jpeg;
        bool tooLarge = false;
        std::string why;
    };
    // Waits for the drawing, or draws now, and gives the result; once.
    Result Take();

  private:
    void DrawAgain(fz_context* own, std::string path, const char* reader);

    fz_context* ctx_;
    fz_document* document_;
    Result result_;
    std::thread drawing_;
};

} // namespace engine
