#pragma once
// Pictures prepared for the MOBI 6 part of a book.
#include "mobi/ByteWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace folvara::mobi
{

inline constexpr std::size_t kMaxImageRecord = 127 * 1024;

struct ConvertedImage {
    Bytes data;    // the record: a JPEG (baseline, JFIF) or an unchanged GIF
    int width = 0; // pixels of the stored picture
    int height = 0;
};

// Turns a PNG, JPEG, GIF or BMP file's bytes into a record of at most
// `limit` bytes. A JPEG that is already baseline JFIF and a GIF that fit
// are kept as they are; everything else becomes a baseline JPEG with
// transparency laid on white. Quality is chosen per picture: line art and
// pictures of text (few colours) keep full colour resolution and a high
// quality; photographs use the usual chroma subsampling. A picture that
// does not fit gets lower quality, then smaller dimensions.
// Thread-safe: pictures may be converted in parallel. On failure nothing
// is returned and `reason` says why.
std::optional<ConvertedImage> convertImage(std::string_view file, std::string& reason,
                                           std::size_t limit = kMaxImageRecord);

} // namespace folvara::mobi
