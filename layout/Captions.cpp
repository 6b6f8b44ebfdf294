// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Captions.h"

#include "layout/Characters.h"

#include <string>
#include <string_view>

namespace folvara::layout
{
namespace
{

// The words that name a figure or a table, as captions print them.
constexpr std::u32string_view CaptionWords[] = {
    U"Figure",  U"Fig.",   U"Table", U"Tab.",    U"Listing", U"Algorithm", U"Abbildung", U"Abb.",
    U"Tabelle", U"Figura", U"Tabla", U"Tableau", U"Рисунок", U"Рис.",      U"Таблица",   U"图",
    U"表",      U"圖",     U"図",    U"شکل",     U"جدول",    U"الشكل",     U"الجدول",
};

// A number of a caption: digits and the dots, dashes and capitals between
// them ("3", "2.1", "A.4", "۱-۲").
bool IsCaptionNumber(std::u32string_view text)
{
    bool digit = false;
    for (const char32_t c : text) {
        if (IsDigit(c))
            digit = true;
        else if (c != '.' && c != '-' && c != 0x2013 && !(c >= 'A' && c <= 'Z'))
            return false;
    }
    return digit;
}

} // namespace

bool StartsWithCaptionLabel(const VisualLine& line)
{
    std::u32string text;
    for (const Glyph& g : line.glyphs)
        text += IsBlank(g.c) ? U' ' : g.c;
    const std::size_t first = text.find_first_not_of(U' ');
    if (first == std::u32string::npos)
        return false;
    for (const std::u32string_view word : CaptionWords) {
        if (text.compare(first, word.size(), word) != 0)
            continue;
        std::size_t start = first + word.size();
        while (start < text.size() && text[start] == U' ')
            ++start;
        // The number ends at a blank, a colon or a final point.
        std::size_t end = start;
        while (end < text.size() && text[end] != U' ' && text[end] != U':' && text[end] != 0xFF1A)
            ++end;
        std::u32string_view number(text.data() + start, end - start);
        if (!number.empty() && number.back() == U'.')
            number.remove_suffix(1);
        if (IsCaptionNumber(number))
            return true;
    }
    return false;
}

} // namespace folvara::layout
