// SPDX-License-Identifier: AGPL-3.0-or-later
// The names of the book's picture files: "image-N.png", or "image-N.jpg" for
// a picture the engine handed over as JPEG (a photograph or scan in an EPUB).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace folvara::oebps
{

class PictureFiles
{
  public:
    // Records picture number's format from its first bytes and returns its
    // file name.
    std::string add(std::int32_t number, std::span<const unsigned char> bytes);
    // The file name of picture number ("image-N.png" for one never added).
    std::string name(std::int32_t number) const;
    // The height in pixels of picture number, read from its PNG header; 0
    // for a JPEG or one never added.
    std::int32_t pixelHeight(std::int32_t number) const;

  private:
    std::set<std::int32_t> jpegs_;
    std::map<std::int32_t, std::int32_t> pngHeights_;
};

// "image/jpeg" for a ".jpg" file name, else "image/png".
std::string_view pictureMediaType(std::string_view fileName);

} // namespace folvara::oebps
