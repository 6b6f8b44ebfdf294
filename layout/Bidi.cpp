// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <memory>

namespace folvara::layout
{
namespace
{

// Turns one line's glyphs from page order into reading order with ICU's inverse bidi algorithm.
// The glyphs are spelled out as UTF-16 beside a table leading each unit back to its glyph, ICU
// orders the units, and the table turns that order into a new glyph list. The closer frees the ICU
// object on every return path.
struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

} // namespace

bool VisualToLogical(std::vector<Glyph>& glyphs)
{
    int rightToLeft = 0, leftToRight = 0;
    std::u16string text;
    std::vector<std::size_t> glyphAt; // UTF-16 index -> glyph index
    text.reserve(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t c = glyphs[i].c;
        if (IsRightToLeftLetter(c))
            ++rightToLeft;
        else if (u_isalpha(static_cast<UChar32>(c)))
            ++leftToRight;
        // A character beyond the BMP takes two units, both mapped to the same glyph: U+1F600
        // becomes D83D DE00.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            text += static_cast<char16_t>(0xD7C0 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
            glyphAt.push_back(i);
            glyphAt.push_back(i);
        } else {
            text += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
            glyphAt.push_back(i);
        }
    }
    // The majority of letters sets the direction; a tie, or a line without letters, counts as left
    // to right.
    const bool paragraphRightToLeft = rightToLeft > leftToRight;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status));
    if (U_FAILURE(status))
        return paragraphRightToLeft;
    // The input is in visual order: the inverse algorithm finds the logical
    // order that would be shown that way.
    ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
    // ICU keeps a pointer to the text instead of copying it, so text must stay unchanged while
    // bidi is in use.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                  paragraphRightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
    const int32_t length = U_SUCCESS(status) ? ubidi_getResultLength(bidi.get()) : 0;
    std::vector<int32_t> map(static_cast<std::size_t>(length));
    if (U_SUCCESS(status))
        ubidi_getVisualMap(bidi.get(), map.data(), &status);
    if (U_FAILURE(status))
        return paragraphRightToLeft;

    std::vector<Glyph> logical;
    logical.reserve(glyphs.size());
    // No glyph has this index, so the first one is never mistaken for a repeat.
    std::size_t previous = glyphs.size();
    for (const int32_t index : map) {
        if (index < 0 || static_cast<std::size_t>(index) >= glyphAt.size())
            continue;
        const std::size_t glyph = glyphAt[static_cast<std::size_t>(index)];
        if (glyph == previous)
            continue; // the other half of a surrogate pair
        previous = glyph;
        Glyph g = glyphs[glyph];
        // Brackets drawn inside right-to-left text face the other way.
        if (ubidi_getLevelAt(bidi.get(), index) & 1)
            g.c = static_cast<char32_t>(u_charMirror(static_cast<UChar32>(g.c)));
        logical.push_back(g);
    }
    // The new order is taken only when no glyph was lost or doubled; otherwise the page order
    // stays, though the direction is still returned.
    if (logical.size() == glyphs.size())
        glyphs = std::move(logical);
    return paragraphRightToLeft;
}

} // namespace folvara::layout
