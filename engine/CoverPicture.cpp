// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/CoverPicture.h"

#include "base/JpegEncoding.h"
#include "engine/GreyPixels.h"
#include "engine/MuPdf.h"

#include <algorithm>

namespace engine
{

namespace
{

// A cover should not outweigh the book it stands for: it is encoded at the
// first of these qualities (the first looks clean on e-ink, the last still
// shows no blocks) that keeps it within CoverTargetBytes, drawn smaller by
// the next step when none does. A page of text is the hardest to compress.
constexpr int CoverQualities[] = {85, 70, 55};
constexpr float CoverShrinkSteps[] = {1.0f, 0.8f, 0.64f, 0.5f};
constexpr std::size_t CoverTargetBytes = 100 * 1024;

} // namespace

bool DrawCover(fz_context* ctx, fz_document* document, std::vector<unsigned char>& jpeg, std::string* error)
{
    Page page(ctx);
    float fit = 0;
    if (!Guarded(
            ctx,
            [&] {
                page.reset(fz_load_page(ctx, document, 0));
                const fz_rect bounds = fz_bound_page(ctx, page.get());
                const float width = bounds.x1 - bounds.x0, height = bounds.y1 - bounds.y0;
                if (!(width > 0 && height > 0))
                    fz_throw(ctx, FZ_ERROR_GENERIC, "the first page is empty");
                fit = std::min(CoverMaxWidth / width, CoverMaxHeight / height);
            },
            error))
        return false;
    Pixmap pixmap(ctx);
    // Drawn on an opaque white pixmap, so the page's transparent background
    // becomes paper.
    const auto draw = [&](float scale, fz_colorspace* space) {
        return Guarded(
            ctx, [&] { pixmap.reset(fz_new_pixmap_from_page(ctx, page.get(), fz_scale(scale, scale), space, 0)); },
            error);
    };
    if (!draw(fit, fz_device_rgb(ctx)))
        return false;
    // A page without colour makes a grey JPEG: a third of the samples. The
    // drawn pixels are converted, not drawn a second time.
    fz_colorspace* space = fz_device_rgb(ctx);
    if (HasNoColour(ctx, pixmap.get())) {
        space = fz_device_gray(ctx);
        if (!Guarded(
                ctx,
                [&] {
                    pixmap.reset(
                        fz_convert_pixmap(ctx, pixmap.get(), space, nullptr, nullptr, fz_default_color_params, 0));
                },
                error))
            return false;
    }
    for (const float shrink : CoverShrinkSteps) {
        if (shrink != 1 && !draw(fit * shrink, space))
            return false;
        fz_pixmap* p = pixmap.get();
        // Rounding may add a pixel beyond the screen; it is left out.
        const int width = std::min(fz_pixmap_width(ctx, p), CoverMaxWidth);
        const int height = std::min(fz_pixmap_height(ctx, p), CoverMaxHeight);
        for (const int quality : CoverQualities) {
            if (!folvara::base::EncodeJpeg(fz_pixmap_samples(ctx, p), width, height, fz_pixmap_components(ctx, p),
                                           fz_pixmap_stride(ctx, p), {.quality = quality, .optimizeCoding = false},
                                           jpeg, error))
                return false;
            if (jpeg.size() <= CoverTargetBytes)
                return true;
        }
    }
    return true; // the smallest there is
}

} // namespace engine
