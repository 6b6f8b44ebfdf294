// SPDX-License-Identifier: AGPL-3.0-or-later
// JPEG encoding with libjpeg, for the cover and for the photographs of an
// EPUB (MuPDF 1.21 can read JPEG but not write it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine
{

// Encodes 8-bit samples (components 1: grey, 3: RGB; rows `stride` bytes
// apart) as a baseline JPEG of the given quality. False with a reason in
// *error (when not null) on failure; never throws.
bool EncodeJpeg(const unsigned char* samples, int width, int height, int components, std::ptrdiff_t stride, int quality,
                std::vector<unsigned char>& jpeg, std::string* error);

} // namespace engine
