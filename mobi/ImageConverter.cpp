// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/ImageConverter.h"

#include "mobi/JpegEncoder.h"
#include "mobi/PictureBudget.h"
#include "mobi/PictureDecoder.h"

#include <utility>

namespace folvara::mobi
{

namespace
{

// A JPEG that MOBI 6 readers show as it is: a JFIF header and a baseline frame.
bool isBaselineJfif(std::string_view file)
{
    bool jfif = false;
    std::size_t i = 2;
    while (i + 4 <= file.size()) {
        if (static_cast<unsigned char>(file[i]) != 0xFF)
            return false;
        const unsigned char marker = static_cast<unsigned char>(file[i + 1]);
        const std::size_t length =
            (static_cast<unsigned char>(file[i + 2]) << 8) | static_cast<unsigned char>(file[i + 3]);
        if (marker == 0xE0 && file.substr(i + 4, 5) == std::string_view("JFIF\0", 5))
            jfif = true;
        if (marker == 0xC0)
            return jfif;
        if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return false; // progressive, lossless or arithmetic-coded
        i += 2 + length;
    }
    return false;
}

// One picture decoded, and what may be stored of it unchanged.
struct Source {
    std::string_view file;
    DecodedPicture decoded;
    bool keepable = false;                     // the file itself may be a record, size permitting
    std::optional<PictureBudget::Lease> lease; // held until the records are made
};

std::optional<Source> decode(std::string_view file, PictureBudget* budget, std::string& reason)
{
    const std::optional<PictureInfo> info = inspectPicture(file, reason);
    if (!info)
        return std::nullopt;
    std::optional<PictureBudget::Lease> lease;
    if (budget)
        lease.emplace(budget->reserve(pictureMemory(*info, kScreenPictureWidth, kScreenPictureHeight)));
    std::optional<DecodedPicture> decoded = decodePicture(file, kScreenPictureWidth, kScreenPictureHeight, reason);
    if (!decoded)
        return std::nullopt;
    Source source{file, std::move(*decoded), false, std::move(lease)};
    const bool whole = source.decoded.pixels.width == info->width && source.decoded.pixels.height == info->height;
    source.keepable =
        whole && ((info->format == PictureFormat::Jpeg && isBaselineJfif(file)) || info->format == PictureFormat::Gif);
    return source;
}

// The record for `source` within `limit`; `trial` tells the next fit where to start.
std::optional<ConvertedImage> fit(const Source& source, std::size_t limit, std::optional<JpegTrial>& trial,
                                  std::string& reason)
{
    const Pixels& pixels = source.decoded.pixels;
    if (source.keepable && source.file.size() <= limit)
        return ConvertedImage{Bytes(source.file.begin(), source.file.end()), pixels.width, pixels.height};
    const bool lineArt = source.decoded.lineArt;
    // Optimised tables earn their time where the limit is tight; the screen
    // copy's megabyte leaves room for the standard ones.
    const JpegSettings settings{lineArt ? 92 : 85, lineArt, limit <= kMaxImageRecord};
    std::optional<FittedJpeg> jpeg = encodeJpegToFit(pixels, settings, limit, trial, reason);
    if (!jpeg)
        return std::nullopt;
    trial = jpeg->last;
    return ConvertedImage{std::move(jpeg->data), jpeg->width, jpeg->height};
}

// The copies of a picture whose file is itself the screen copy (a baseline
// JFIF or GIF that fits the screen and the record): only the MOBI 6 copy
// needs pixels, and they are decoded straight at its size. Nothing when the
// file is no such picture.
std::optional<PictureCopies> keepAsScreenCopy(std::string_view file, PictureBudget* budget, std::string& reason)
{
    std::string ignored;
    const std::optional<PictureInfo> info = inspectPicture(file, ignored);
    if (!info || info->width > kScreenPictureWidth || info->height > kScreenPictureHeight ||
        file.size() > kMaxScreenImageRecord ||
        !((info->format == PictureFormat::Jpeg && isBaselineJfif(file)) || info->format == PictureFormat::Gif))
        return std::nullopt;
    ConvertedImage large{Bytes(file.begin(), file.end()), info->width, info->height};
    if (file.size() <= kMaxImageRecord)
        return PictureCopies{std::move(large), std::nullopt};
    std::optional<PictureBudget::Lease> lease;
    if (budget)
        lease.emplace(budget->reserve(pictureMemory(*info, kMobi6ScreenWidth, kMobi6ScreenHeight)));
    std::optional<DecodedPicture> decoded = decodePicture(file, kMobi6ScreenWidth, kMobi6ScreenHeight, reason);
    if (!decoded)
        return std::nullopt;
    const Source reduced{{}, std::move(*decoded), false, std::move(lease)};
    std::optional<JpegTrial> trial;
    std::optional<ConvertedImage> small = fit(reduced, kMaxImageRecord, trial, reason);
    if (!small)
        return std::nullopt;
    return PictureCopies{std::move(*small), std::move(large)};
}

} // namespace

std::optional<ConvertedImage> convertImage(std::string_view file, std::string& reason, std::size_t limit)
{
    const std::optional<Source> source = decode(file, nullptr, reason);
    if (!source)
        return std::nullopt;
    std::optional<JpegTrial> trial;
    return fit(*source, limit, trial, reason);
}

std::optional<PictureCopies> convertPicture(std::string_view file, bool bothParts, PictureBudget* budget,
                                            std::string& reason)
{
    if (bothParts) {
        std::string keepReason;
        if (std::optional<PictureCopies> kept = keepAsScreenCopy(file, budget, keepReason))
            return kept;
        if (!keepReason.empty()) {
            reason = std::move(keepReason);
            return std::nullopt;
        }
    }
    const std::optional<Source> source = decode(file, budget, reason);
    if (!source)
        return std::nullopt;
    std::optional<JpegTrial> trial;
    std::optional<ConvertedImage> large;
    if (bothParts) {
        large = fit(*source, kMaxScreenImageRecord, trial, reason);
        if (!large)
            return std::nullopt;
        if (large->data.size() <= kMaxImageRecord)
            return PictureCopies{std::move(*large), std::nullopt};
    }
    std::optional<ConvertedImage> small;
    const Pixels& pixels = source->decoded.pixels;
    const auto [width, height] = fitInside(pixels.width, pixels.height, kMobi6ScreenWidth, kMobi6ScreenHeight);
    if (large && (width < pixels.width || height < pixels.height)) {
        // Fewer pixels to encode, and most often one encode that fits.
        const Source reduced{
            {}, DecodedPicture{resizePixels(pixels, width, height), source->decoded.lineArt}, false, std::nullopt};
        small = fit(reduced, kMaxImageRecord, trial, reason);
    } else {
        small = fit(*source, kMaxImageRecord, trial, reason);
    }
    if (!small)
        return std::nullopt;
    return PictureCopies{std::move(*small), std::move(large)};
}

} // namespace folvara::mobi
