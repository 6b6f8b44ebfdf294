// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Decoding a picture file straight to the size it will be stored at.
//
// A picture is decoded once, already reduced on the way in: JPEG through
// libjpeg's DCT scaling, PNG row by row through libpng (only an interlaced
// PNG needs its whole image at once), GIF and BMP whole through stb_image.
// So a large picture never exists at full size in memory unless its format
// forces it, and pictureMemory() says how much a decode will need.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folvara::mobi
{

// Pictures larger than this are refused outright.
inline constexpr long kMaxPicturePixels = 64L * 1024 * 1024;

enum class PictureFormat { Unknown, Jpeg, Png, Gif, Bmp };

struct PictureInfo {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;
    int height = 0;
    bool wholeImage = false; // progressive JPEG or interlaced PNG: decoded all at once
};

// 8-bit pixels, rows packed; 1 channel (grey) or 3 (RGB).
struct Pixels {
    std::vector<std::uint8_t> data;
    int width = 0;
    int height = 0;
    int channels = 3;
};

struct DecodedPicture {
    Pixels pixels;
    bool lineArt = false; // few distinct colours: drawings, diagrams, text
};

// Format and size from the file's header, without decoding.
std::optional<PictureInfo> inspectPicture(std::string_view file, std::string& reason);

// The size of a `width` x `height` picture made to fit inside
// `maxWidth` x `maxHeight`, keeping its proportions; never enlarged.
std::pair<int, int> fitInside(int width, int height, int maxWidth, int maxHeight);

// Bytes a decodePicture() of this picture into that box needs at its peak.
std::size_t pictureMemory(const PictureInfo& info, int maxWidth, int maxHeight);

// Decodes the picture at fitInside(width, height, maxWidth, maxHeight).
// Transparency is laid on white; a picture whose pixels are all grey (within
// the small tint a JPEG adds) comes back with one channel. A file cut short
// or otherwise broken fails with `reason` saying why.
std::optional<DecodedPicture> decodePicture(std::string_view file, int maxWidth, int maxHeight, std::string& reason);

// `source` resized to `width` x `height`.
Pixels resizePixels(const Pixels& source, int width, int height);

} // namespace folvara::mobi
