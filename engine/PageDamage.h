// SPDX-License-Identifier: AGPL-3.0-or-later
// What of a document could not be read although the document converted:
// pages whose objects are lost (a truncated or damaged file that MuPDF
// repaired), pages that cannot be loaded, and pictures too large to decode.
//
// Threads: the conversion worker. Never throws; MuPDF's errors stay inside.
#pragma once

#include <mupdf/fitz.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

// The most pixels a picture may have to be decoded: a scan of A3 at 600 dpi
// has 70 million. A few bytes of PNG can declare 20000 x 20000 pixels,
// which would take 1.6 GB.
inline constexpr std::int64_t kLargestPicturePixels = 100'000'000;

// True when page is a PDF page whose content the file names but no longer
// holds (its content stream is missing or not a stream): the page would come
// out empty without a word.
bool HasLostContent(fz_context* ctx, fz_page* page);

// The pixels of the largest picture that running page would decode, read
// from the pictures' declared sizes without decoding any; 0 when there is
// none or it cannot be told.
std::int64_t LargestPicture(fz_context* ctx, fz_page* page);

} // namespace engine
