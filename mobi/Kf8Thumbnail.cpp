// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8Thumbnail.h"

#include "mobi/JpegEncoder.h"
#include "mobi/PictureDecoder.h"

#include <string>

namespace folvara::mobi
{

std::optional<ConvertedImage> makeThumbnail(const ConvertedImage& cover)
{
    if (cover.width <= kThumbnailWidth && cover.height <= kThumbnailHeight && cover.data.size() <= kThumbnailLimit)
        return std::nullopt;
    // Decoded straight to the thumbnail's size (a JPEG cover through the
    // decoder's scaling), then encoded once, lowering quality until it fits.
    std::string reason;
    const std::string_view file(reinterpret_cast<const char*>(cover.data.data()), cover.data.size());
    std::optional<DecodedPicture> decoded = decodePicture(file, kThumbnailWidth, kThumbnailHeight, reason);
    if (!decoded)
        return std::nullopt;
    const JpegSettings settings{85, decoded->lineArt, true};
    std::optional<FittedJpeg> jpeg = encodeJpegToFit(decoded->pixels, settings, kThumbnailLimit, std::nullopt, reason);
    if (!jpeg)
        return std::nullopt;
    return ConvertedImage{std::move(jpeg->data), jpeg->width, jpeg->height};
}

} // namespace folvara::mobi
