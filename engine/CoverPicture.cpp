// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/CoverPicture.h"

#include "base/JpegEncoding.h"
#include "engine/GreyPixels.h"
#include "engine/MuPdf.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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
// A smaller size whose bytes, estimated from the full size's, exceed the
// target by this factor cannot meet it.
constexpr float SureMissFactor = 1.5f;

// pixmap (without alpha) scaled by factor into scaled. False with MuPDF's
// message in *error.
bool ScalePixmap(fz_context* ctx, fz_pixmap* pixmap, float factor, Pixmap& scaled, std::string* error)
{
    const int width = std::max(1, static_cast<int>(std::lround(fz_pixmap_width(ctx, pixmap) * factor)));
    const int height = std::max(1, static_cast<int>(std::lround(fz_pixmap_height(ctx, pixmap) * factor)));
    Image source(ctx);
    Device device(ctx);
    return Guarded(
        ctx,
        [&] {
            source.reset(fz_new_image_from_pixmap(ctx, pixmap, nullptr));
            scaled.reset(fz_new_pixmap(ctx, fz_pixmap_colorspace(ctx, pixmap), width, height, nullptr, 0));
            fz_clear_pixmap_with_value(ctx, scaled.get(), 255);
            device.reset(fz_new_draw_device(ctx, fz_identity, scaled.get()));
            fz_fill_image(ctx, device.get(), source.get(), fz_scale(float(width), float(height)), 1,
                          fz_default_color_params);
            fz_close_device(ctx, device.get());
        },
        error);
}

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
    Pixmap drawn(ctx);
    // Drawn once, on an opaque white pixmap, so the page's transparent
    // background becomes paper; a smaller cover is scaled from it.
    if (!Guarded(
            ctx,
            [&] { drawn.reset(fz_new_pixmap_from_page(ctx, page.get(), fz_scale(fit, fit), fz_device_rgb(ctx), 0)); },
            error))
        return false;
    // A page without colour makes a grey JPEG: a third of the samples. The
    // drawn pixels are converted, not drawn a second time.
    if (HasNoColour(ctx, drawn.get()) &&
        !Guarded(
            ctx,
            [&] {
                drawn.reset(fz_convert_pixmap(ctx, drawn.get(), fz_device_gray(ctx), nullptr, nullptr,
                                              fz_default_color_params, 0));
            },
            error))
        return false;
    // The bytes of each quality at the full size: a JPEG's bytes shrink
    // about with its area, so a smaller size that surely stays too large is
    // not encoded at all.
    std::size_t fullSizeBytes[std::size(CoverQualities)] = {};
    const float smallest = CoverShrinkSteps[std::size(CoverShrinkSteps) - 1];
    const auto worthTrying = [&](float shrink, std::size_t quality) {
        const bool last = shrink == smallest && quality + 1 == std::size(CoverQualities);
        return shrink == 1 || last || fullSizeBytes[quality] * shrink * shrink <= CoverTargetBytes * SureMissFactor;
    };
    for (const float shrink : CoverShrinkSteps) {
        bool anyTrial = false;
        for (std::size_t q = 0; q < std::size(CoverQualities); ++q)
            anyTrial = anyTrial || worthTrying(shrink, q);
        if (!anyTrial)
            continue;
        Pixmap scaled(ctx);
        if (shrink != 1 && !ScalePixmap(ctx, drawn.get(), shrink, scaled, error))
            return false;
        fz_pixmap* p = scaled ? scaled.get() : drawn.get();
        // Rounding may add a pixel beyond the screen; it is left out.
        const int width = std::min(fz_pixmap_width(ctx, p), CoverMaxWidth);
        const int height = std::min(fz_pixmap_height(ctx, p), CoverMaxHeight);
        for (std::size_t q = 0; q < std::size(CoverQualities); ++q) {
            if (!worthTrying(shrink, q))
                continue;
            if (!folvara::base::EncodeJpeg(fz_pixmap_samples(ctx, p), width, height, fz_pixmap_components(ctx, p),
                                           fz_pixmap_stride(ctx, p),
                                           {.quality = CoverQualities[q], .optimizeCoding = false}, jpeg, error))
                return false;
            if (shrink == 1)
                fullSizeBytes[q] = jpeg.size();
            if (jpeg.size() <= CoverTargetBytes)
                return true;
        }
    }
    return true; // the smallest there is
}

} // namespace engine
