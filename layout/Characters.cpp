// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Characters.h"

#include <unicode/uchar.h>

namespace folvara::layout
{

bool IsBlank(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == '\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

bool IsLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}

} // namespace folvara::layout
