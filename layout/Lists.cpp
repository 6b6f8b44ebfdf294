// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Lists.h"

#include "layout/Characters.h"

#include <algorithm>

namespace folvara::layout
{
namespace
{

// The longest number, letter or roman numeral of a label ("xviii").
constexpr std::size_t LongestLabel = 5;
// A letter or roman numeral with a full stop opens an item only when it
// stands this many ems off its text: at a line's start in prose, "A." or
// "J." is an initial.
constexpr float LetterLabelGapEms = 0.6f;

bool IsBullet(char32_t c)
{
    switch (c) {
    case 0x2022: // bullet
    case 0x25E6: // white bullet
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0x25CF: // black circle
    case 0x25CB: // white circle
    case 0x2013: // en dash
    case 0x2014: // em dash
    case 0x2219: // bullet operator
    case 0x22C6: // star operator
    case 0x2023: // triangular bullet
    case 0x25B8: // small triangle
    case 0x25B6: // triangle (slides)
    case 0x25BA: // pointer
    case 0x25C6: // diamond
    case 0x2666: // diamond suit
    case 0x25A1: // white square
    case 0x2043: // hyphen bullet
    case 0x27A4: // black arrowhead
    case 0x27A2: // arrowhead
    case '-':
    case '*':
    case 0xB7:
        return true;
    default:
        return false;
    }
}

bool IsRoman(const std::u32string& text)
{
    const bool lower = std::all_of(text.begin(), text.end(), [](char32_t c) {
        return std::u32string_view(U"ivxlc").find(c) != std::u32string_view::npos;
    });
    const bool upper = std::all_of(text.begin(), text.end(), [](char32_t c) {
        return std::u32string_view(U"IVXLC").find(c) != std::u32string_view::npos;
    });
    return lower || upper;
}

} // namespace

bool IsListLabel(const std::u32string& word)
{
    if (word.empty())
        return false;
    if (word.size() == 1)
        return IsBullet(word[0]);
    const char32_t last = word.back();
    if (last != '.' && last != ')')
        return false;
    std::u32string inner = word.substr(word[0] == '(' ? 1 : 0);
    inner.pop_back();
    if (inner.empty() || inner.size() > LongestLabel)
        return false;
    const bool digits = std::all_of(inner.begin(), inner.end(), [](char32_t c) { return IsDigit(c); });
    const bool letter = inner.size() == 1 && IsLetter(inner[0]);
    return digits || letter || IsRoman(inner);
}

bool StartsWithListLabel(const VisualLine& line)
{
    std::u32string first;
    std::size_t next = 0;
    const Glyph* last = nullptr;
    for (; next < line.glyphs.size(); ++next) {
        const Glyph& g = line.glyphs[next];
        if (IsBlank(g.c)) {
            if (!first.empty())
                break;
            continue;
        }
        first += g.c;
        last = &g;
    }
    if (!IsListLabel(first))
        return false;
    // A label alone on its line ("(2)" at the right of a display formula)
    // numbers something else than an item.
    if (std::all_of(line.glyphs.begin() + static_cast<std::ptrdiff_t>(next), line.glyphs.end(),
                    [](const Glyph& g) { return IsBlank(g.c); }))
        return false;
    const bool letterWithStop = first.back() == '.' && !IsDigit(first[0]);
    if (!letterWithStop)
        return true;
    while (next < line.glyphs.size() && IsBlank(line.glyphs[next].c))
        ++next;
    if (next == line.glyphs.size())
        return false;
    const Glyph& after = line.glyphs[next];
    const float gap = std::max(after.x0 - last->x1, last->x0 - after.x1);
    return gap >= LetterLabelGapEms * line.size;
}

} // namespace folvara::layout
