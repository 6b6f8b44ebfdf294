// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/PrintedTitle.h"

#include "base/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace engine
{

namespace
{

// A title is at most a few lines of a few words.
constexpr std::size_t MaxTitleChars = 200;
// Sizes this close (points) are one size: the same font scaled by rounding.
constexpr float SameSize = 0.5f;
// A page with fewer characters than this is a title page, whose largest
// text is its title even when little else is printed.
constexpr std::size_t TitlePageChars = 300;

struct PrintedLine {
    std::u32string text;
    float size = 0;
    std::size_t block = 0;
};

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0xA0;
}

// A letter of any script: not a blank, digit, punctuation or control
// character of ASCII, nor a private-use code point.
bool IsLetter(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return c >= 0xC0 && !(c >= 0xE000 && c <= 0xF8FF) && c != 0xFFFD;
}

} // namespace

std::string PrintedTitle(const TextPage& page)
{
    std::vector<PrintedLine> lines;
    // Characters by size, rounded to whole points, to find the body's size.
    std::map<long, std::size_t> charsBySize;
    std::size_t pageChars = 0;
    for (std::size_t b = 0; b < page.blocks.size(); ++b)
        for (const TextLine& line : page.blocks[b].lines) {
            PrintedLine printed{{}, 0, b};
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars) {
                    const char32_t c = static_cast<char32_t>(ch.c);
                    printed.text += c;
                    if (IsBlank(c) || !span.style || span.style->writingMode != 0)
                        continue;
                    printed.size = std::max(printed.size, span.style->size);
                    ++charsBySize[std::lround(span.style->size)];
                    ++pageChars;
                }
            if (printed.size > 0)
                lines.push_back(std::move(printed));
        }
    if (lines.empty())
        return {};
    const float largest = std::max_element(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
                              return a.size < b.size;
                          })->size;
    const long bodySize = std::max_element(charsBySize.begin(), charsBySize.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first;
    // Text all of one size has no title to tell apart; on a page of much
    // text the title stands larger than the body, on a title page it may
    // be the most of what is printed but other lines are set smaller.
    const bool smallerText = std::lround(largest) > charsBySize.begin()->first;
    if (!smallerText || (pageChars >= TitlePageChars && std::lround(largest) <= bodySize))
        return {};

    // The first run of lines in that size, in one block or in blocks that
    // follow each other.
    std::u32string title;
    std::size_t lastBlock = 0;
    bool inTitle = false;
    for (const PrintedLine& line : lines) {
        const bool titleSize = line.size >= largest - SameSize;
        if (inTitle && (!titleSize || line.block > lastBlock + 1))
            break;
        if (!titleSize)
            continue;
        std::u32string_view text = line.text;
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        if (!title.empty() && !text.empty())
            title += U' ';
        title += text;
        inTitle = true;
        lastBlock = line.block;
        if (title.size() > MaxTitleChars)
            return {};
    }
    if (std::count_if(title.begin(), title.end(), IsLetter) < 2)
        return {};
    std::string utf8;
    for (const char32_t c : title)
        folvara::base::appendUtf8(utf8, static_cast<std::int32_t>(c));
    return utf8;
}

} // namespace engine
