// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PictureFiles.h"

namespace folvara::oebps
{

namespace
{

bool IsJpeg(std::span<const unsigned char> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

} // namespace

std::string PictureFiles::add(std::int32_t number, std::span<const unsigned char> bytes)
{
    if (IsJpeg(bytes))
        jpegs_.insert(number);
    return name(number);
}

std::string PictureFiles::name(std::int32_t number) const
{
    return "image-" + std::to_string(number) + (jpegs_.count(number) ? ".jpg" : ".png");
}

std::string_view pictureMediaType(std::string_view fileName)
{
    const std::string_view jpeg = ".jpg";
    const bool isJpeg = fileName.size() >= jpeg.size() && fileName.substr(fileName.size() - jpeg.size()) == jpeg;
    return isJpeg ? "image/jpeg" : "image/png";
}

} // namespace folvara::oebps
