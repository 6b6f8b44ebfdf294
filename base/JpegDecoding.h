// SPDX-License-Identifier: AGPL-3.0-or-later
// JPEG decoding at a reduced size: libjpeg-turbo's DCT scaling makes a
// picture of a fraction M/8 of its size while it decodes, for a fraction of
// the work of decoding it whole and shrinking it afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace folvara::base
{

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;       // 1: grey, 3: YCbCr or RGB, 4: CMYK or YCCK
    bool progressive = false; // decoded whole before the first row comes out
    bool jfif = false;        // carries the JFIF marker every reader knows
};

// The JPEG's header, without decoding it. False with libjpeg's reason in
// *error (when not null); never throws.
bool ReadJpegHeader(const unsigned char* data, std::size_t size, JpegHeader& header, std::string* error = nullptr);

// The number of eighths (1 to 8) libjpeg's scaling keeps of a width x height
// picture so that it is still at least atLeastWidth x atLeastHeight.
int JpegScaleEighths(int width, int height, int atLeastWidth, int atLeastHeight);

struct DecodedJpeg {
    std::vector<unsigned char> samples; // rows packed, components per pixel
    int width = 0;
    int height = 0;
    int components = 0;    // 1: grey, 3: RGB
    bool cutShort = false; // the data ended early: the rows it lacks are grey
};

// Decodes a grey or colour (YCbCr, RGB) JPEG at eighths/8 of its size
// (rounded up, as libjpeg does) into decoded. CMYK pictures are refused.
// Data that ends before the picture does still gives the rows it holds.
// False with libjpeg's reason in *error (when not null); never throws.
bool DecodeJpegScaled(const unsigned char* data, std::size_t size, int eighths, DecodedJpeg& decoded,
                      std::string* error = nullptr);

} // namespace folvara::base
