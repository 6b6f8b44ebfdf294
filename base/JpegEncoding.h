// SPDX-License-Identifier: AGPL-3.0-or-later
// JPEG encoding with libjpeg, for the engine (covers, pages drawn whole,
// the photographs of an EPUB: MuPDF 1.21 can read JPEG but not write it)
// and for the MOBI builder's pictures.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace folvara::base
{

struct JpegSettings {
    int quality = 85;
    bool fullChroma = false; // no chroma subsampling: sharp coloured edges
    // Huffman tables made for the picture: a few per cent smaller, for a
    // second pass over it that costs about as much as the encode itself.
    bool optimizeCoding = true;
};

// Encodes 8-bit samples (components 1: grey, 3: RGB; rows `stride` bytes
// apart) as a baseline JFIF JPEG. False with libjpeg's reason in *error
// (when not null) on failure; never throws.
bool EncodeJpeg(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride,
                const JpegSettings& settings, std::vector<unsigned char>& jpeg, std::string* error = nullptr);

} // namespace folvara::base
