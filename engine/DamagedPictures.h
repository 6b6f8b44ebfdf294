// SPDX-License-Identifier: AGPL-3.0-or-later
// The pictures of a PDF page that MuPDF cannot load, set aside while the
// page is interpreted again.
//
// MuPDF's interpreter recovers from small faults inside a page's content,
// but gives up on the rest of the page when a picture it reaches cannot be
// loaded at all (far too large, a broken dictionary). When that happened,
// every picture the page's content can reach (through the page's resources
// and the forms they hold) is loaded once; each one that fails is set aside
// by renaming its subtype, which MuPDF skips with a warning while it
// interprets everything else. The pictures are put back when the object
// goes, so the open document is left as it was.
//
// Pictures reached only through patterns, soft masks with resources of
// their own, annotations or Type 3 fonts are not checked.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <vector>

namespace engine
{

class DamagedPictures
{
  public:
    // Sets aside the damaged pictures of page, with a warning for each; a
    // page that is not a PDF page has none. Never throws: when the page's
    // resources cannot be read, less (or nothing) is set aside.
    DamagedPictures(fz_context* ctx, fz_page* page) noexcept;
    // Puts the pictures back.
    ~DamagedPictures();
    DamagedPictures(const DamagedPictures&) = delete;
    DamagedPictures& operator=(const DamagedPictures&) = delete;

    std::size_t Count() const noexcept { return setAside_.size(); }

  private:
    // Run inside a guarded block: Visit raises MuPDF errors, both may throw
    // std::bad_alloc; CheckPicture keeps MuPDF's errors to itself.
    void Visit(pdf_document* document, pdf_obj* resources, int depth);
    void CheckPicture(pdf_document* document, pdf_obj* picture);

    fz_context* ctx_;
    std::vector<pdf_obj*> visitedForms_; // not kept: they live in the open document
    std::vector<pdf_obj*> setAside_;     // each holds a reference
};

} // namespace engine
