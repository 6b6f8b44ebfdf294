// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Headings.h"

#include "layout/Characters.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace folvara::layout
{
namespace
{

// The longest roman numeral taken for a number ("xviii", "lxxvii"). Only
// lower-case numerals: front matter numbers its pages so, while "IV" set
// large is the title of a novel's chapter.
constexpr std::size_t LongestRoman = 7;

// Sizes within this share of each other are one size class.
constexpr float SizeTolerance = 0.08f;
// A heading is set at least this much larger than the body text.
constexpr float HeadingScale = 1.15f;
// The most characters of a heading, and of a bold one of the body size; the
// most lines of either.
constexpr std::size_t LongestHeading = 200, LongestBoldHeading = 120, MostHeadingLines = 3;

float RoundedSize(float size)
{
    return std::round(size * 2) / 2;
}

bool IsDecoration(char32_t c)
{
    return std::u32string_view(U" \u00A0.,:;-\u2013\u2014()[]").find(c) != std::u32string_view::npos;
}

} // namespace

// Decoration is skipped, so "- 12 -" and "(xiv)" both pass. Digits and letters may not mix: "12a"
// fails, and so does a paragraph of decoration alone.
bool IsBareNumber(const model::FlowParagraph& paragraph)
{
    bool digits = false, lowerRoman = true;
    std::size_t letters = 0;
    for (const model::FlowPiece& piece : paragraph.pieces)
        for (const char32_t c : piece.text) {
            if (IsDecoration(c))
                continue;
            if (IsDigit(c)) {
                digits = true;
                continue;
            }
            ++letters;
            lowerRoman = lowerRoman && std::u32string_view(U"ivxlcdm").find(c) != std::u32string_view::npos;
        }
    if (letters == 0)
        return digits;
    // The lower-case roman test holds for all letters together, as a single other letter clears
    // lowerRoman for good.
    return !digits && letters <= LongestRoman && lowerRoman;
}

// Accepts exactly two words, the first of 2 to 12 letters and the second a number, as in "Chapter
// 7", "Part IV" or "Appendix B".
bool IsChapterLabel(const model::FlowParagraph& paragraph)
{
    constexpr std::size_t LongestLabelWord = 12;
    std::u32string text;
    for (const model::FlowPiece& piece : paragraph.pieces)
        text += piece.text;
    std::vector<std::u32string> words;
    std::u32string word;
    // The added space ends the last word, which would otherwise never reach the list. Empty words
    // are not stored, so the number tested below has at least one character.
    for (const char32_t c : text + U' ') {
        if (c == ' ' || c == 0xA0) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() != 2 || words[0].size() < 2 || words[0].size() > LongestLabelWord)
        return false;
    const auto letter = [](char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; };
    if (!std::all_of(words[0].begin(), words[0].end(), letter))
        return false;
    const std::u32string& number = words[1];
    const bool digits = std::all_of(number.begin(), number.end(), [](char32_t c) { return IsDigit(c); });
    const bool roman = number.size() <= LongestRoman && std::all_of(number.begin(), number.end(), [](char32_t c) {
                           return std::u32string_view(U"IVXLCDMivxlcdm").find(c) != std::u32string_view::npos;
                       });
    // Letters such as "B" are no roman numerals and need this test of their own.
    const bool capital = number.size() == 1 && number[0] >= 'A' && number[0] <= 'Z';
    return digits || roman || capital;
}

// The first character that is not a space decides, even when earlier pieces are empty or blank; a
// paragraph without one gives false.
bool StartsWithDigit(const model::FlowParagraph& paragraph)
{
    for (const model::FlowPiece& piece : paragraph.pieces)
        for (const char32_t c : piece.text)
            if (c != ' ' && c != 0xA0)
                return IsDigit(c);
    return false;
}

// Adds these lines to the running counts before asking for the body size, so they take part in
// deciding what counts as large. Sizes entered as headings on earlier calls stay, even if the body
// size has moved since.
void HeadingSizes::Learn(const std::vector<VisualLine>& lines)
{
    for (const VisualLine& line : lines)
        for (const Glyph& g : line.glyphs)
            if (g.style && !IsBlank(g.c))
                ++charactersBySize_[RoundedSize(g.style->size)];
    const float body = BodySize();
    for (const VisualLine& line : lines)
        if (line.size >= HeadingScale * body && line.glyphs.size() <= LongestHeading)
            headingSizes_.insert(RoundedSize(line.size));
}

// The body size is the one most characters are set in, not most lines. Before anything is counted
// it is 10, which keeps the comparisons in Learn and Kind meaningful.
float HeadingSizes::BodySize() const
{
    float best = 0;
    std::int64_t bestCount = 0;
    for (const auto& [size, count] : charactersBySize_)
        if (count > bestCount)
            best = size, bestCount = count;
    return best > 0 ? best : 10;
}

// Depends on what Learn has gathered so far, so the same paragraph can get another level after
// more lines are learnt.
model::FlowKind HeadingSizes::Kind(float size, bool bold, std::size_t lines, std::size_t characters) const
{
    using model::FlowKind;
    if (lines > MostHeadingLines || characters > LongestHeading)
        return FlowKind::Paragraph;
    const float body = BodySize();
    int rank = 0;
    if (size >= HeadingScale * body) {
        // The rank is the number of clearly larger heading sizes. With sizes 18, 14.5 and 14, a 14
        // heading has its limit at 14.56, so only 18 counts and it becomes Heading2, level with
        // 14.5.
        for (const float other : headingSizes_)
            rank += other > RoundedSize(size) * (1 + SizeTolerance / 2) ? 1 : 0;
    } else if (bold && characters <= LongestBoldHeading && size >= (1 - SizeTolerance) * body) {
        // Bold text near the body size ranks below every larger heading size; where none is known,
        // the rank is 0 and it becomes Heading1.
        rank = static_cast<int>(headingSizes_.size());
    } else {
        return FlowKind::Paragraph;
    }
    // Ranks of 2 and more share the lowest level, Heading3.
    switch (std::min(rank, 2)) {
    case 0:
        return FlowKind::Heading1;
    case 1:
        return FlowKind::Heading2;
    default:
        return FlowKind::Heading3;
    }
}

} // namespace folvara::layout
