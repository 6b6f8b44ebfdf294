// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Characters.h"

#include <unicode/uchar.h>

#include <utility>

namespace folvara::layout
{

// Classifies and converts single code points, partly by ICU's Unicode properties and partly by
// fixed tables and ranges, with no state kept between calls.
bool IsLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}

bool IsCapital(char32_t c)
{
    return u_isupper(static_cast<UChar32>(c));
}

bool IsDigit(char32_t c)
{
    // ASCII is settled without asking ICU.
    return (c >= '0' && c <= '9') || (c > 0x7F && u_isdigit(static_cast<UChar32>(c)));
}

// ICU returns -1 for a character without a digit value, so check IsDigit first.
int DigitValue(char32_t c)
{
    return u_charDigitValue(static_cast<UChar32>(c));
}

int AbjadValue(char32_t c)
{
    // Variant letter forms share a value: 0x064A and 0x06CC are both 10.
    static constexpr std::pair<char32_t, int> Values[] = {
        {0x0627, 1},   {0x0623, 1},   {0x0628, 2},   {0x062C, 3},   {0x062F, 4},   {0x0647, 5},   {0x0648, 6},
        {0x0632, 7},   {0x062D, 8},   {0x0637, 9},   {0x064A, 10},  {0x06CC, 10},  {0x0643, 20},  {0x06A9, 20},
        {0x0644, 30},  {0x0645, 40},  {0x0646, 50},  {0x0633, 60},  {0x0639, 70},  {0x0641, 80},  {0x0635, 90},
        {0x0642, 100}, {0x0631, 200}, {0x0634, 300}, {0x062A, 400}, {0x062B, 500}, {0x062E, 600}, {0x0630, 700},
        {0x0636, 800}, {0x0638, 900}, {0x063A, 1000}};
    for (const auto& [letter, value] : Values)
        if (letter == c)
            return value;
    return 0;
}

char32_t SeenCharacter(char32_t c)
{
    constexpr char32_t OldStyleZero = 0xF730, OldStyleNine = 0xF739;
    constexpr char32_t SmallA = 0xF761, SmallZ = 0xF77A;
    // The offset within the range carries over: 0xF733 gives "3", and 0xF763 below gives a
    // lower-case "c".
    if (c >= OldStyleZero && c <= OldStyleNine)
        return U'0' + (c - OldStyleZero);
    if (c >= SmallA && c <= SmallZ)
        return U'a' + (c - SmallA);
    return c;
}

} // namespace folvara::layout
