// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Pictures prepared for a book's image records: a copy for the Kindle's
// screen (the KF8 part) and one within the MOBI 6 part's record limit.
#include "mobi/ByteWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace folvara::mobi
{

class PictureBudget;

// MOBI 6 readers take pictures of at most 127 KB.
inline constexpr std::size_t kMaxImageRecord = 127 * 1024;
// KF8 readers show larger ones; a screen's worth stays far below this.
inline constexpr std::size_t kMaxScreenImageRecord = 1024 * 1024;
// The largest Kindle screen: no picture is stored larger.
inline constexpr int kScreenPictureWidth = 1264;
inline constexpr int kScreenPictureHeight = 1680;
// The screen of the readers that show the MOBI 6 part: they scale larger
// pictures down to it.
inline constexpr int kMobi6ScreenWidth = 600;
inline constexpr int kMobi6ScreenHeight = 800;

struct ConvertedImage {
    Bytes data;    // the record: a JPEG (baseline, JFIF) or an unchanged GIF
    int width = 0; // pixels of the stored picture
    int height = 0;
};

// Turns a PNG, JPEG, GIF or BMP file's bytes into a record of at most
// `limit` bytes that fits inside the screen. A JPEG that is already
// baseline JFIF and a GIF that fit are kept as they are; everything else
// becomes a baseline JPEG with transparency laid on white, one-channel when
// the picture is grey. Quality is chosen per picture: line art and pictures
// of text (few colours) keep full colour resolution and a high quality;
// photographs use the usual chroma subsampling. A picture that does not fit
// gets lower quality, then smaller dimensions.
// Thread-safe: pictures may be converted in parallel. On failure nothing
// is returned and `reason` says why.
std::optional<ConvertedImage> convertImage(std::string_view file, std::string& reason,
                                           std::size_t limit = kMaxImageRecord);

// A picture's records in a book.
struct PictureCopies {
    ConvertedImage small;                // at most kMaxImageRecord: the MOBI 6 part's
    std::optional<ConvertedImage> large; // the KF8 part's, when `small` is not good enough for it
};

// Converts a picture once for both parts of a joint book (`bothParts`), or
// for the MOBI 6 part alone: the picture is decoded once, reduced to the
// screen as it is decoded, and both copies are made from the same pixels
// under the rules of convertImage(), the large one within
// kMaxScreenImageRecord. A small copy made beside a large one is first
// scaled to fit the MOBI 6 readers' screen, which shows no more of it. With a `budget`, the decode waits for its share
// of the memory the budget allows.
std::optional<PictureCopies> convertPicture(std::string_view file, bool bothParts, PictureBudget* budget,
                                            std::string& reason);

} // namespace folvara::mobi
