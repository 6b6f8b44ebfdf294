// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Characters.h"

#include <unicode/uchar.h>

namespace folvara::layout
{

bool IsLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}

bool IsDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c > 0x7F && u_isdigit(static_cast<UChar32>(c)));
}

int DigitValue(char32_t c)
{
    return u_charDigitValue(static_cast<UChar32>(c));
}

char32_t SeenCharacter(char32_t c)
{
    constexpr char32_t OldStyleZero = 0xF730, OldStyleNine = 0xF739;
    constexpr char32_t SmallA = 0xF761, SmallZ = 0xF77A;
    if (c >= OldStyleZero && c <= OldStyleNine)
        return U'0' + (c - OldStyleZero);
    if (c >= SmallA && c <= SmallZ)
        return U'a' + (c - SmallA);
    return c;
}

} // namespace folvara::layout
