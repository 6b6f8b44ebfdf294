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

} // namespace folvara::layout
