// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/DamagedPictures.h"

#include "engine/MuPdf.h"

#include <algorithm>

namespace engine
{

namespace
{

// The subtype a set-aside picture carries while the page runs; MuPDF warns
// "ignoring XObject with unknown subtype" and goes on.
constexpr const char* SetAsideSubtype = "DamagedImage";

// Forms nest no deeper than this in any page a reader can show.
constexpr int MaxFormDepth = 32;

} // namespace

DamagedPictures::DamagedPictures(fz_context* ctx, fz_page* page) noexcept : ctx_(ctx)
{
    std::string error;
    const bool checked = Guarded(
        ctx,
        [&] {
            pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
            if (pdfPage)
                Visit(pdfPage->doc, pdf_page_resources(ctx, pdfPage), 0);
        },
        &error);
    if (!checked)
        fz_warn(ctx, "cannot check the pictures of a page: %s", error.c_str());
}

DamagedPictures::~DamagedPictures()
{
    for (pdf_obj* picture : setAside_) {
        Guarded(ctx_, [&] { pdf_dict_put(ctx_, picture, PDF_NAME(Subtype), PDF_NAME(Image)); });
        pdf_drop_obj(ctx_, picture);
    }
}

void DamagedPictures::Visit(pdf_document* document, pdf_obj* resources, int depth)
{
    pdf_obj* objects = pdf_dict_get(ctx_, resources, PDF_NAME(XObject));
    const int count = pdf_dict_len(ctx_, objects);
    for (int i = 0; i < count; ++i) {
        // Pictures load from their reference (their stream is found by it).
        pdf_obj* object = pdf_dict_get_val(ctx_, objects, i);
        pdf_obj* subtype = pdf_dict_get(ctx_, object, PDF_NAME(Subtype));
        pdf_obj* form = pdf_resolve_indirect(ctx_, object);
        if (pdf_name_eq(ctx_, subtype, PDF_NAME(Image))) {
            CheckPicture(document, object);
        } else if (pdf_name_eq(ctx_, subtype, PDF_NAME(Form)) && depth < MaxFormDepth &&
                   std::find(visitedForms_.begin(), visitedForms_.end(), form) == visitedForms_.end()) {
            visitedForms_.push_back(form);
            Visit(document, pdf_dict_get(ctx_, object, PDF_NAME(Resources)), depth + 1);
        }
    }
}

void DamagedPictures::CheckPicture(pdf_document* document, pdf_obj* picture)
{
    // A picture that loads stays in MuPDF's store, ready for the page's run.
    Image loaded(ctx_);
    std::string error;
    if (Guarded(
            ctx_, [&] { loaded.reset(pdf_load_image(ctx_, document, picture)); }, &error))
        return;
    fz_warn(ctx_, "skipping a picture that cannot be loaded (object %d): %s", pdf_to_num(ctx_, picture), error.c_str());
    // Room first, so that nothing is set aside without being put back.
    setAside_.reserve(setAside_.size() + 1);
    if (Guarded(ctx_, [&] { pdf_dict_put_name(ctx_, picture, PDF_NAME(Subtype), SetAsideSubtype); }))
        setAside_.push_back(pdf_keep_obj(ctx_, picture));
}

} // namespace engine
