// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Characters.h"

#include <unicode/uchar.h>

namespace folvara::layout
{

bool IsLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}

} // namespace folvara::layout
