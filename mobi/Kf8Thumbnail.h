// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The small picture a reader's library shows for a book with a cover.
#include "mobi/ImageConverter.h"

#include <optional>

namespace folvara::mobi
{

inline constexpr int kThumbnailWidth = 180;
inline constexpr int kThumbnailHeight = 240;
inline constexpr std::size_t kThumbnailLimit = 16 * 1024;

// A JPEG of at most 180 x 240 pixels and 16 KB showing `cover`. Nothing
// when the cover is already that small (it serves as its own thumbnail) or
// cannot be decoded. Thread-safe.
std::optional<ConvertedImage> makeThumbnail(const ConvertedImage& cover);

} // namespace folvara::mobi
