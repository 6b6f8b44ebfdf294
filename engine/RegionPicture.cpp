// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/RegionPicture.h"

#include "engine/GreyPixels.h"
#include "engine/MuPdf.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine
{

namespace
{

// The largest screen a reader has, in pixels.
constexpr float ScreenWidth = 1264;
constexpr float ScreenHeight = 1680;
} // namespace

std::int32_t DrawRegion(fz_context* ctx, fz_display_list* list, const Rect& region, float scale, PngEffort effort,
                        folvara::model::PageSink& sink, fz_cookie* cookie, const Rect* keep)
{
    // The floor of one unit keeps the divisions in the next step finite when the region is empty
    // or inverted.
    const float width = std::max(region.x1 - region.x0, 1.0f), height = std::max(region.y1 - region.y0, 1.0f);
    // The tightest of the three limits wins, so the proportions stay. A region of 632 by 400 units
    // at scale 4 is held to 1264 / 632 = 2 and drawn as 1264 by 800 pixels.
    scale = std::min({scale, ScreenWidth / width, ScreenHeight / height});
    // The translation applies before the scaling, so the region's top left corner lands on pixel
    // (0, 0).
    const fz_matrix ctm = fz_pre_translate(fz_scale(scale, scale), -region.x0, -region.y0);
    const fz_irect pixels{0, 0, std::max(1, int(std::lround(width * scale))),
                          std::max(1, int(std::lround(height * scale)))};
    // Held outside the guarded step because the encoding after it still reads the pixels.
    Pixmap drawn(ctx);
    Pixmap grey(ctx);
    Device device(ctx);
    std::string error;
    const bool ready = Guarded(
        ctx,
        [&] {
            drawn.reset(fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), pixels, nullptr, 0));
            fz_clear_pixmap_with_value(ctx, drawn.get(), 255);
            device.reset(fz_new_draw_device(ctx, fz_identity, drawn.get()));
            fz_run_display_list(ctx, list, device.get(), ctm, fz_rect_from_irect(pixels), cookie);
            fz_close_device(ctx, device.get());
            if (keep) {
                // White above, below, left and right of what is kept.
                const fz_irect kept =
                    fz_round_rect(fz_transform_rect(fz_rect{keep->x0, keep->y0, keep->x1, keep->y1}, ctm));
                const int w = pixels.x1, h = pixels.y1;
                // In a picture of 100 by 60 pixels with (10, 20) to (90, 40) kept, these are rows
                // 0 to 20 and 40 to 60, then columns 0 to 10 and 90 to 100. Clipping to the
                // picture matters when keep reaches past the region.
                for (const fz_irect outside : {fz_irect{0, 0, w, kept.y0}, fz_irect{0, kept.y1, w, h},
                                               fz_irect{0, 0, kept.x0, h}, fz_irect{kept.x1, 0, w, h}})
                    if (!fz_is_empty_irect(fz_intersect_irect(outside, pixels)))
                        fz_clear_pixmap_rect_with_value(ctx, drawn.get(), 255, fz_intersect_irect(outside, pixels));
            }
            // Tested after the whitening, so colour outside keep does not prevent a grey picture.
            if (HasNoColour(ctx, drawn.get()))
                grey.reset(fz_convert_pixmap(ctx, drawn.get(), fz_device_gray(ctx), nullptr, nullptr,
                                             fz_default_color_params, 0));
        },
        &error);
    std::vector<unsigned char> png;
    if (!ready || !EncodePng(ctx, grey ? grey.get() : drawn.get(), effort, png, &error)) {
        fz_warn(ctx, "cannot draw a part of the page: %s", error.c_str());
        return 0;
    }
    const std::int32_t number = sink.picture(png, &error);
    if (number == 0)
        fz_warn(ctx, "%s", error.c_str());
    return number;
}

} // namespace engine
