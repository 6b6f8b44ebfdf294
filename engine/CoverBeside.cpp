// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/CoverBeside.h"

#include "engine/CoverPicture.h"
#include "engine/DocumentConverter.h"
#include "engine/MuPdf.h"
#include "engine/PageDamage.h"

namespace engine
{

namespace
{

// A cover's pictures and fonts, held while it is drawn.
constexpr std::size_t kCoverStoreLimit = 64 * 1024 * 1024;

// The engine's own reading of the document reports its faults; the second
// opening says nothing.
void Silent(void*, const char*)
{
}

// False when the first page holds a picture too large to decode: drawing
// the cover would decode it whole.
bool CoverPicturesFit(fz_context* ctx, fz_document* document)
{
    Page page(ctx);
    if (!Guarded(ctx, [&] { page.reset(fz_load_page(ctx, document, 0)); }))
        return true; // the cover fails on its own with the reason
    return LargestPicture(ctx, page.get()) <= kLargestPicturePixels;
}

CoverBeside::Result DrawFirstPage(fz_context* ctx, fz_document* document)
{
    CoverBeside::Result result;
    if (!CoverPicturesFit(ctx, document))
        result.tooLarge = true;
    else if (!DrawCover(ctx, document, result.jpeg, &result.why))
        result.jpeg.clear();
    return result;
}

} // namespace

CoverBeside::CoverBeside(fz_context* ctx, fz_document* document, const std::string& path, const char* reader,
                         bool mayOpenAgain)
    : ctx_(ctx), document_(document)
{
    if (!mayOpenAgain)
        return;
    fz_context* own = fz_new_context(nullptr, nullptr, kCoverStoreLimit);
    if (!own)
        return;
    fz_set_warning_callback(own, &Silent, nullptr);
    fz_set_error_callback(own, &Silent, nullptr);
    fz_set_aa_level(own, fz_aa_level(ctx));
    try {
        if (Guarded(own, [own] { fz_register_document_handlers(own); })) {
            drawing_ = std::thread([this, own, path, reader] { DrawAgain(own, path, reader); });
            return;
        }
    } catch (...) {
    }
    fz_drop_context(own);
}

CoverBeside::~CoverBeside()
{
    if (drawing_.joinable())
        drawing_.join();
}

CoverBeside::Result CoverBeside::Take()
{
    if (!drawing_.joinable())
        return DrawFirstPage(ctx_, document_);
    drawing_.join();
    return std::move(result_);
}

void CoverBeside::DrawAgain(fz_context* own, std::string path, const char* reader)
{
    try {
        Document document(own);
        Stream file(own);
        if (OpenDocument(own, path, reader, document, file, &result_.why))
            result_ = DrawFirstPage(own, document.get());
    } catch (...) {
        result_ = Result{{}, false, "out of memory"};
    }
    fz_drop_context(own);
}

} // namespace engine
