// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Baseline JFIF JPEGs, and reaching a size limit in few encodes.
#include "base/JpegEncoding.h"
#include "mobi/ByteWriter.h"
#include "mobi/PictureDecoder.h"

#include <cstddef>
#include <optional>

namespace folvara::mobi
{

// Lowest quality a picture is given before it is made smaller instead.
inline constexpr int kLowestJpegQuality = 40;

using folvara::base::JpegSettings;

// Encodes `pixels` (1 channel: a one-channel grey JPEG) as baseline JFIF.
// False only when libjpeg fails.
bool encodeJpeg(const Pixels& pixels, const JpegSettings& settings, Bytes& out);

// One encode of a picture: where the size model of the next starts from.
struct JpegTrial {
    int quality = 0;
    std::size_t pixelCount = 0;
    std::size_t bytes = 0;
};

struct FittedJpeg {
    Bytes data;
    int width = 0;
    int height = 0;
    int encodes = 0;  // how many encodes it took
    JpegTrial last{}; // the encode that was kept
};

// Encodes `pixels` in at most `limit` bytes: at settings.quality when that
// fits, else at a lower quality down to kLowestJpegQuality, then at smaller
// dimensions. The quality and size of each further encode are predicted
// from the sizes seen so far (and from `hint`, an encode of the same
// picture at another size or quality), so a limit is normally reached in
// at most three encodes. Nothing when even 16 pixels do not fit.
std::optional<FittedJpeg> encodeJpegToFit(const Pixels& pixels, JpegSettings settings, std::size_t limit,
                                          std::optional<JpegTrial> hint, std::string& reason);

} // namespace folvara::mobi
