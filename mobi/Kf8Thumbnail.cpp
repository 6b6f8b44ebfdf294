// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8Thumbnail.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace folvara::mobi
{

namespace
{

void appendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

std::optional<ConvertedImage> makeThumbnail(const ConvertedImage& cover)
{
    if (cover.width <= kThumbnailWidth && cover.height <= kThumbnailHeight && cover.data.size() <= kThumbnailLimit)
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(cover.data.data(), static_cast<int>(cover.data.size()), &width, &height, &channels, 3),
        stbi_image_free);
    if (!pixels)
        return std::nullopt;
    const double scale = std::min({1.0, double(kThumbnailWidth) / width, double(kThumbnailHeight) / height});
    const int thumbWidth = std::max(1, static_cast<int>(width * scale));
    const int thumbHeight = std::max(1, static_cast<int>(height * scale));
    std::vector<unsigned char> small(std::size_t(thumbWidth) * std::size_t(thumbHeight) * 3);
    if (!stbir_resize_uint8(pixels.get(), width, height, 0, small.data(), thumbWidth, thumbHeight, 0, 3))
        return std::nullopt;
    // The converter makes the JPEG, lowering quality until it fits.
    std::string png;
    if (!stbi_write_png_to_func(appendToString, &png, thumbWidth, thumbHeight, 3, small.data(), thumbWidth * 3))
        return std::nullopt;
    std::string reason;
    return convertImage(png, reason, kThumbnailLimit);
}

} // namespace folvara::mobi
