// SPDX-License-Identifier: AGPL-3.0-or-later
// What the layout's rules ask of a single character.
#pragma once

namespace folvara::layout
{

// A space of any width, a tab or a zero-width space: white between words.
// Inline: the layout asks it of every character, several times.
inline bool IsBlank(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == '\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}
// A letter of any script.
bool IsLetter(char32_t c);
// A capital letter of any script that has them.
bool IsCapital(char32_t c);
// A decimal digit of any script: 0 to 9, and the Arabic-Indic and Persian
// digits right-to-left documents number their pages and items with.
bool IsDigit(char32_t c);
// The value of such a digit.
int DigitValue(char32_t c);
// The value of an Arabic letter as a numeral of the abjad, which front
// matter numbers its pages with (alif 1, ba 2, jim 3, dal 4, ...); 0 for any
// other character.
int AbjadValue(char32_t c);
// The character a reader sees for c: Adobe's private code points for
// old-style figures (U+F730-F739) and small capitals (U+F761-F77A), which
// some fonts map their glyphs to, are the digits and letters they show;
// any other character is itself.
char32_t SeenCharacter(char32_t c);

} // namespace folvara::layout
