// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PageTree.h"

#include "engine/MuPdf.h"

#include <mupdf/pdf.h>

// Looks up Root/Pages from the PDF's trailer: no dictionary there, or one whose Kids array holds
// entries, means damage, as does a MuPDF error on the way. A document that is no PDF gives
// NoPages.
folvara::model::FailureKind engine::NoPagesReason(fz_context* ctx, fz_document* document)
{
    bool damaged = false;
    const bool read = Guarded(ctx, [&] {
        pdf_document* pdf = pdf_specifics(ctx, document);
        if (pdf == nullptr)
            return;
        pdf_obj* pages = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Pages");
        damaged = !pdf_is_dict(ctx, pages) || pdf_array_len(ctx, pdf_dict_get(ctx, pages, PDF_NAME(Kids))) > 0;
    });
    using folvara::model::FailureKind;
    return !read || damaged ? FailureKind::UnreadablePages : FailureKind::NoPages;
}
