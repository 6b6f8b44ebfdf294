// SPDX-License-Identifier: AGPL-3.0-or-later
// A picture that stands inside a line of text, such as a formula whose
// glyphs have no Unicode meaning. It travels through the text as one
// character of the supplementary private use planes (which the engine keeps
// free of the document's own characters), so every stage that moves text
// moves it too; the writers turn it into an image element as tall as the
// band the engine drew around the glyphs.
#pragma once

#include <cstdint>

namespace folvara::model
{

// The first and last code point that stand for a picture: U+F0000 is
// picture 0 (never used: pictures count from 1).
inline constexpr char32_t InlinePictureFirst = 0xF0000;
inline constexpr char32_t InlinePictureLast = 0x10FFFD;

// The band drawn for an inline picture, in ems of the text around it: it
// ends InlinePictureDropEm below the baseline and is InlinePictureHeightEm
// tall, so the picture stands on the line as the glyphs did.
inline constexpr float InlinePictureHeightEm = 1.3f;
inline constexpr float InlinePictureDropEm = 0.3f;

inline bool IsInlinePicture(char32_t c)
{
    return c > InlinePictureFirst && c <= InlinePictureLast;
}

// The character for picture number; 0 when the number has none.
inline char32_t InlinePictureChar(std::int32_t number)
{
    if (number <= 0 || static_cast<char32_t>(number) > InlinePictureLast - InlinePictureFirst)
        return 0;
    return InlinePictureFirst + static_cast<char32_t>(number);
}

inline std::int32_t InlinePictureNumber(char32_t c)
{
    return IsInlinePicture(c) ? static_cast<std::int32_t>(c - InlinePictureFirst) : 0;
}

} // namespace folvara::model
