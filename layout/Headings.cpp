#include "layout/Headings.h"

#include <string_view>

namespace folvara::layout
{
namespace
{

// The longest roman numeral taken for a number ("xviii", "lxxvii"). Only
// lower-case numerals: front matter numbers its pages so, while "IV" set
// large is the title of a novel's chapter.
constexpr std::size_t LongestRoman = 7;

bool IsDecoration(char32_t c)
{
    return std::u32string_view(U" \u00A0.,:;-\u2013\u2014()[]").find(c) != std::u32string_view::npos;
}

} // namespace

bool IsBareNumber(const model::FlowParagraph& paragraph)
{
    bool digits = false, lowerRoman = true;
    std::size_t letters = 0;
    for (const model::FlowPiece& piece : paragraph.pieces)
        for (const char32_t c : piece.text) {
            if (IsDecoration(c))
                continue;
            if (c >= '0' && c <= '9') {
                digits = true;
                continue;
            }
            ++letters;
            lowerRoman = lowerRoman && std::u32string_view(U"ivxlcdm").find(c) != std::u32string_view::npos;
        }
    if (letters == 0)
        return digits;
    return !digits && letters <= LongestRoman && lowerRoman;
}

} // namespace folvara::layout
