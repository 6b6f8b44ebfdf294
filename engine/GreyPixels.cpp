// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/GreyPixels.h"

#include <algorithm>
#include <cstddef>

namespace engine
{
namespace
{

// Channels further apart than this make a pixel coloured; closer ones are
// the noise of anti-aliasing and scanning.
constexpr int GreyTolerance = 6;

} // namespace

bool HasNoColour(fz_context* ctx, fz_pixmap* pixmap)
{
    const int components = fz_pixmap_components(ctx, pixmap);
    if (components != 3)
        return components == 1;
    const int width = fz_pixmap_width(ctx, pixmap), height = fz_pixmap_height(ctx, pixmap);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    for (int y = 0; y < height; ++y) {
        const unsigned char* pixel = samples + y * stride;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int low = std::min({pixel[0], pixel[1], pixel[2]});
            const int high = std::max({pixel[0], pixel[1], pixel[2]});
            if (high - low > GreyTolerance)
                return false;
        }
    }
    return true;
}

} // namespace engine
