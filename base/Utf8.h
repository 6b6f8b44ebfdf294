// SPDX-License-Identifier: AGPL-3.0-or-later
// The UTF-8 facts the writers and the builder need where they count, cut or
// make text: which byte continues a character, how long a character is,
// where text can be cut, and a code point's bytes.
//
// Plain functions; any thread; nothing throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folvara::base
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

// The longest prefix of at most maxBytes bytes that does not end inside a
// character.
inline std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    return text.substr(0, utf8CutPoint(text, maxBytes));
}

// Appends the code point's UTF-8 bytes as they are (no escaping, no check
// for XML); nothing for a value above U+10FFFF.
void appendUtf8(std::string& out, std::int32_t codePoint);

} // namespace folvara::base
