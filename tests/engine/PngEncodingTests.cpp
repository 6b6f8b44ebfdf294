// SPDX-License-Identifier: AGPL-3.0-or-later
// Pictures leave the engine as PNG bytes: grey stays grey, RGB stays RGB, and
// an alpha channel is laid over white.
#include "engine/PngEncoding.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// A 4 x 3 pixmap of the colour space, every sample 200.
engine::Pixmap NewPixmap(fz_context* ctx, fz_colorspace* space, bool alpha)
{
    engine::Pixmap pixmap(ctx);
    EXPECT_TRUE(engine::Guarded(ctx, [&] {
        pixmap.reset(fz_new_pixmap(ctx, space, 4, 3, nullptr, alpha ? 1 : 0));
        fz_clear_pixmap_with_value(ctx, pixmap.get(), 200);
    }));
    return pixmap;
}

// The colour type byte of a PNG's header (0 grey, 2 RGB, 4 and 6 with
// alpha) and its first pixel as MuPDF decodes it.
struct DecodedPng {
    int colorType = -1;
    std::vector<int> firstPixel;
};

DecodedPng Decode(fz_context* ctx, const std::vector<unsigned char>& png)
{
    DecodedPng decoded;
    if (png.size() < 26 || std::string(png.begin(), png.begin() + 8) != "\x89PNG\r\n\x1a\n")
        return decoded;
    decoded.colorType = png[25];
    engine::Image image(ctx);
    engine::Pixmap pixmap(ctx);
    using Buffer = engine::Handle<fz_buffer, fz_drop_buffer>;
    Buffer buffer(ctx);
    EXPECT_TRUE(engine::Guarded(ctx, [&] {
        buffer.reset(fz_new_buffer_from_copied_data(ctx, png.data(), png.size()));
        image.reset(fz_new_image_from_buffer(ctx, buffer.get()));
        pixmap.reset(fz_get_pixmap_from_image(ctx, image.get(), nullptr, nullptr, nullptr, nullptr));
    }));
    if (pixmap) {
        const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
        decoded.firstPixel.assign(samples, samples + fz_pixmap_components(ctx, pixmap.get()));
    }
    return decoded;
}

TEST(PngEncoding, KeepsGreyAndRgbAndLaysAlphaOverWhite)
{
    const Context owner = NewContext();
    fz_context* ctx = owner.get();
    const engine::Pixmap rgb = NewPixmap(ctx, fz_device_rgb(ctx), false);
    const engine::Pixmap grey = NewPixmap(ctx, fz_device_gray(ctx), false);
    // Premultiplied red at alpha 200 lands over white as (255, 55, 55).
    const engine::Pixmap translucent = NewPixmap(ctx, fz_device_rgb(ctx), true);
    unsigned char* samples = fz_pixmap_samples(ctx, translucent.get());
    for (int i = 0; i < 4 * 3; ++i, samples += 4)
        samples[0] = 200, samples[1] = 0, samples[2] = 0, samples[3] = 200;

    const struct {
        fz_pixmap* pixmap;
        int colorType;
        std::vector<int> firstPixel;
    } cases[] = {
        {rgb.get(), 2, {200, 200, 200}},
        {grey.get(), 0, {200}},
        {translucent.get(), 2, {255, 55, 55}},
    };
    for (const auto effort : {engine::PngEffort::Small, engine::PngEffort::Fast})
        for (const auto& c : cases) {
            std::vector<unsigned char> png;
            std::string error;
            ASSERT_TRUE(engine::EncodePng(ctx, c.pixmap, effort, png, &error)) << error;
            const DecodedPng decoded = Decode(ctx, png);
            EXPECT_EQ(decoded.colorType, c.colorType);
            EXPECT_EQ(decoded.firstPixel, c.firstPixel);
        }
}

} // namespace
