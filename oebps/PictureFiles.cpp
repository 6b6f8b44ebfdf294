// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PictureFiles.h"

#include <algorithm>

namespace folvara::oebps
{

namespace
{

bool IsJpeg(std::span<const unsigned char> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// A PNG file opens with its 8-byte signature and then its header chunk,
// whose height (big-endian) stands at this offset.
constexpr std::size_t PngHeightOffset = 20;
constexpr unsigned char PngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::int32_t PngHeight(std::span<const unsigned char> bytes)
{
    // The size test comes first, so neither the signature comparison nor the four height bytes can
    // read past the end.
    if (bytes.size() < PngHeightOffset + 4 ||
        !std::equal(std::begin(PngSignature), std::end(PngSignature), bytes.begin()))
        return 0;
    std::uint32_t height = 0;
    // The most significant byte comes first: 00 00 03 20 gives 3 * 256 + 32 = 800.
    for (std::size_t i = 0; i < 4; ++i)
        height = (height << 8) | bytes[PngHeightOffset + i];
    // A height that would turn negative as a signed number counts as unknown.
    return height > 0x7FFFFFFF ? 0 : static_cast<std::int32_t>(height);
}

} // namespace

std::string PictureFiles::add(std::int32_t number, std::span<const unsigned char> bytes)
{
    // Bytes of neither format, or a PNG whose height reads as 0, leave no record: the picture is
    // then named ".png" and its height is 0.
    if (IsJpeg(bytes))
        jpegs_.insert(number);
    else if (const std::int32_t height = PngHeight(bytes))
        pngHeights_[number] = height;
    // Must follow the insert above, since the ending depends on jpegs_.
    return name(number);
}

std::int32_t PictureFiles::pixelHeight(std::int32_t number) const
{
    const auto found = pngHeights_.find(number);
    return found == pngHeights_.end() ? 0 : found->second;
}

std::string PictureFiles::name(std::int32_t number) const
{
    return "image-" + std::to_string(number) + (jpegs_.count(number) ? ".jpg" : ".png");
}

std::string_view pictureMediaType(std::string_view fileName)
{
    const std::string_view jpeg = ".jpg";
    // The size test keeps the subtraction from wrapping on short names. Case counts: ".JPG" is
    // taken for a PNG.
    const bool isJpeg = fileName.size() >= jpeg.size() && fileName.substr(fileName.size() - jpeg.size()) == jpeg;
    return isJpeg ? "image/jpeg" : "image/png";
}

} // namespace folvara::oebps
