// SPDX-License-Identifier: AGPL-3.0-or-later
// A picture that stands inside a line of text, such as a formula whose
// glyphs have no Unicode meaning. It travels through the text as one
// character of the supplementary private use planes (which the engine keeps
// free of the document's own characters), so every stage that moves text
// moves it too; the writers turn it into an image element as tall as the
// band the engine drew around the glyphs.
//
// The band is as tall as the glyphs' ink (at least a line of text) and
// centred on the line's maths axis, a little above the baseline, so that
// the writers can set it on the line knowing only its height: the engine
// draws it at InlinePicturePixelsPerEm, and a picture H ems tall stands
// H / 2 - InlinePictureAxisEm below the baseline.
#pragma once

#include <cstdint>

namespace folvara::model
{

// The first and last code point that stand for a picture: U+F0000 is
// picture 0 (never used: pictures count from 1).
inline constexpr char32_t InlinePictureFirst = 0xF0000;
inline constexpr char32_t InlinePictureLast = 0x10FFFD;

// The band drawn for an inline picture, in ems of its text: its middle
// stands InlinePictureAxisEm above the baseline, and it reaches at least
// InlinePictureHalfEm above and below that middle.
inline constexpr float InlinePictureAxisEm = 0.25f;
inline constexpr float InlinePictureHalfEm = 0.75f;
// The pixels the engine draws for an em of the picture's text.
inline constexpr float InlinePicturePixelsPerEm = 36;

// How far below the baseline a picture heightEm tall reaches.
inline constexpr float InlinePictureDropEm(float heightEm)
{
    return heightEm / 2 - InlinePictureAxisEm;
}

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
