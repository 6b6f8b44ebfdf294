#include "layout/RunningLines.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// The share of the page's height at its top and at its bottom where running
// lines stand.
constexpr float BandShare = 0.12f;
// So many lines at the top and at the bottom of a page are in its bands
// wherever they stand.
constexpr std::size_t EdgeLines = 3;
// A running line is short; a band line longer than this is body text.
constexpr std::size_t LongestRunningLine = 120;
// Keys seen once and not again for this many pages are forgotten.
constexpr std::int32_t ForgetAfter = 40;

bool IsRomanDigit(char32_t c)
{
    switch (c) {
    case 'i':
    case 'v':
    case 'x':
    case 'l':
    case 'c':
    case 'd':
    case 'm':
        return true;
    default:
        return false;
    }
}

// One number in arabic or roman digits, alone or between dashes, brackets
// or dots: "12", "- 12 -", "[xiv]".
bool IsPageNumber(const VisualLine& line)
{
    std::u32string number;
    for (const Glyph& g : line.glyphs) {
        const char32_t c = g.c;
        const bool decoration = c == ' ' || c == 0xA0 || c == '-' || c == 0x2013 || c == 0x2014 || c == '(' ||
                                c == ')' || c == '[' || c == ']' || c == '.';
        if (!decoration)
            number += c;
    }
    if (number.empty() || number.size() > 8)
        return false;
    bool digits = true, lowerRoman = true, upperRoman = true;
    for (const char32_t c : number) {
        digits = digits && c >= '0' && c <= '9';
        lowerRoman = lowerRoman && IsRomanDigit(c);
        upperRoman = upperRoman && c >= 'A' && c <= 'Z' && IsRomanDigit(c + ('a' - 'A'));
    }
    return digits || lowerRoman || upperRoman;
}

} // namespace

std::u32string RunningLines::Key(const VisualLine& line)
{
    std::u32string key;
    std::u32string word;
    auto endWord = [&] {
        bool roman = !word.empty();
        for (char32_t c : word)
            roman = roman && IsRomanDigit(c);
        if (!roman)
            key += word;
        word.clear();
    };
    for (const Glyph& g : line.glyphs) {
        const auto c = static_cast<UChar32>(g.c);
        if (u_isalpha(c))
            word += static_cast<char32_t>(u_tolower(c));
        else
            endWord();
    }
    endWord();
    // A heading and a running line of the same words differ in size.
    if (!key.empty())
        key += U"@" + std::u32string(1, static_cast<char32_t>(std::lround(line.size * 2)));
    return key;
}

std::vector<bool> RunningLines::Bands(const std::vector<VisualLine>& lines, const Rect& pageBox)
{
    const float band = BandShare * (pageBox.y1 - pageBox.y0);
    std::vector<bool> bands(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect& box = lines[i].box;
        bands[i] = i < EdgeLines || i + EdgeLines >= lines.size() || box.y1 <= pageBox.y0 + band ||
                   box.y0 >= pageBox.y1 - band;
    }
    return bands;
}

void RunningLines::Learn(std::int32_t pageNumber, const std::vector<VisualLine>& lines, const Rect& pageBox)
{
    const std::vector<bool> bands = Bands(lines, pageBox);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!bands[i] || lines[i].glyphs.size() > LongestRunningLine)
            continue;
        std::u32string key = Key(lines[i]);
        if (key.empty())
            continue;
        Seen& seen = seen_[std::move(key)];
        if (seen.lastPage != pageNumber) {
            ++seen.pages;
            seen.lastPage = pageNumber;
        }
    }
    if (++pagesSincePruning_ >= ForgetAfter) {
        pagesSincePruning_ = 0;
        std::erase_if(seen_, [&](const auto& entry) {
            return entry.second.pages < 2 && entry.second.lastPage + ForgetAfter < pageNumber;
        });
    }
}

std::vector<bool> RunningLines::Running(const std::vector<VisualLine>& lines, const Rect& pageBox) const
{
    const std::vector<bool> bands = Bands(lines, pageBox);
    std::vector<bool> running(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A row of a table of contents near the page's top may say what a
        // chapter's running header says; its leader tells it apart.
        if (!bands[i] || lines[i].glyphs.size() > LongestRunningLine || lines[i].leader)
            continue;
        const std::u32string key = Key(lines[i]);
        if (key.empty()) {
            running[i] = IsPageNumber(lines[i]);
        } else {
            const auto found = seen_.find(key);
            running[i] = found != seen_.end() && found->second.pages >= 2;
        }
    }
    // The other pieces of a running line's row run with it.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t k = 0; running[i] && k < lines.size(); ++k) {
            const Rect &a = lines[i].box, &b = lines[k].box;
            if (!running[k] && bands[k] && lines[k].glyphs.size() <= LongestRunningLine &&
                std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5f * std::min(a.y1 - a.y0, b.y1 - b.y0))
                running[k] = true;
        }
    return running;
}

} // namespace folvara::layout
