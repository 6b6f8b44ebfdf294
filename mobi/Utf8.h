// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The UTF-8 facts the builder needs where it counts or cuts text.
#include <cstddef>
#include <string_view>

namespace folvara::mobi
{

// Whether `c` continues a character rather than starting one.
inline bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the character a lead byte starts (1 for ASCII and for a
// stray continuation byte).
inline std::size_t utf8SequenceLength(char lead)
{
    const auto c = static_cast<unsigned char>(lead);
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

// The largest length up to `limit` that ends `text` on a character boundary.
inline std::size_t utf8CutPoint(std::string_view text, std::size_t limit)
{
    std::size_t end = limit < text.size() ? limit : text.size();
    while (end > 0 && end < text.size() && isUtf8Continuation(text[end]))
        --end;
    return end;
}

} // namespace folvara::mobi
