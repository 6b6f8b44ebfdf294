// SPDX-License-Identifier: AGPL-3.0-or-later
// The characters of Chinese and Japanese, which are written without spaces
// between words: a line break inside such text is no word space.
#pragma once

namespace folvara::model
{

// True for ideographs, kana, their punctuation and full-width forms.
constexpr bool IsCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

} // namespace folvara::model
