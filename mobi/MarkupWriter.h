// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// Serialises the book's flow as one MOBI 6 HTML document.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvara::mobi
{

// How a picture of BookFlow::imageNames appears in the text.
struct PictureSlot {
    bool present = false;       // false: the picture could not be used and is left out
    std::uint32_t recindex = 0; // 1-based number among the image records
    int width = 0;              // display size in pixels
    int height = 0;
};

struct GuideLink {
    std::string type;
    std::string title;
    std::uint32_t key = 0; // anchor key in the flow
};

struct Markup {
    std::string text;
    std::uint32_t bodyStart = 0;             // first byte after <body>
    std::uint32_t bodyEnd = 0;               // the '<' of </body>
    std::vector<std::int64_t> anchorOffsets; // by anchor key; -1 where no target was found

    // The text offset of `key`; a missing fragment falls back to the start
    // of its document. Nothing for a document that is not in the book.
    std::optional<std::uint32_t> offsetOf(const BookFlow& flow, std::uint32_t key) const;
};

// The MOBI 6 font size step (1..6, 3 normal; the format's 7 is never
// written) for text of `sizePt` in a book whose body text has `bodyPt`.
int fontSizeStep(float sizePt, float bodyPt);

// Writes <html><head><guide>..</guide></head><body> .. </body></html>:
// blocks with align/width/height attributes, formatting as b/i/u/s/tt/
// sub/sup/font tags, <mbp:pagebreak/> between documents, pictures as
// <img recindex>, internal links as <a filepos=NNNNNNNNNN> resolved after the
// whole text is known (the ten digits keep every offset in place). Every
// link target and every guide target lands on the '<' of a tag.
Markup writeMarkup(const BookFlow& flow, const std::vector<PictureSlot>& pictures, const std::vector<GuideLink>& guide,
                   Diagnostics& diagnostics);

} // namespace folvara::mobi
