// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/TextTally.h"

namespace folvara::oebps
{

// Passes each character to the language guess, but counts only non-blank ones with a positive size
// towards the body size.
void TextTally::add(std::int32_t codePoint, const TextStyle* style)
{
    language_.add(codePoint);
    const bool blank = codePoint == ' ' || codePoint == '\t' || codePoint == 0xA0 || codePoint == '\n';
    if (style && style->size > 0 && !blank)
        ++charsBySize_[style->size];
}

float TextTally::bodySize() const
{
    float size = 0;
    std::int64_t most = 0;
    // The map runs from small to large, so the smaller size wins a tie.
    for (const auto& [candidate, chars] : charsBySize_)
        if (chars > most) {
            size = candidate;
            most = chars;
        }
    return size;
}

} // namespace folvara::oebps
