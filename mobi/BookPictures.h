// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The pictures stage of a build: every picture the flow uses (and the
// cover) converted, numbered as image records, sized for the screen.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"
#include "mobi/ImageConverter.h"
#include "mobi/MarkupWriter.h"
#include "mobi/OpfPackage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct BookPictures {
    std::vector<std::string> names; // the flow's pictures in order of first use, then the cover if unused
    std::vector<std::optional<PictureCopies>> converted; // by names; nothing for a picture left out
    std::vector<PictureSlot> slots;                      // by names: the MOBI 6 part's copies
    // By names: the KF8 part's image record of each picture (1-based), its
    // larger copy where it has one, else the MOBI 6 part's.
    std::vector<std::uint32_t> kf8Recindex;
    // The image records in order: the MOBI 6 part's copies, the KF8 part's
    // larger copies, the thumbnail last.
    std::vector<const ConvertedImage*> records;
    std::optional<ConvertedImage> thumbnail;
    std::optional<std::size_t> coverSlot;        // in names, when the package names a cover
    std::optional<std::uint32_t> thumbnailIndex; // 0-based among the records

    bool hasCover() const { return coverSlot && slots[*coverSlot].present; }
    // The 1-based image record of the cover; 0 without one.
    std::uint32_t coverRecindex() const { return hasCover() ? slots[*coverSlot].recindex : 0; }
    // The 1-based image record of the KF8 part's cover; 0 without one.
    std::uint32_t kf8CoverRecindex() const { return hasCover() ? kf8Recindex[*coverSlot] : 0; }
};

// Converts the pictures on all cores within one memory budget, for both
// parts of a joint book when `bothParts` is set. A picture that cannot be read or
// used is left out with a warning. `records` points into the result, which
// therefore stays at one address.
std::unique_ptr<BookPictures> preparePictures(const OpfPackage& package, const BookFlow& flow, bool bothParts,
                                              Diagnostics& diagnostics);

} // namespace folvara::mobi
