// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/RunningLines.h"

#include "layout/Characters.h"
#include "layout/Regions.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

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
// Keys not seen again for this many pages are forgotten.
constexpr std::int32_t ForgetAfter = 40;
// A running line recurs within this many pages before or after (a header
// that alternates between left and right pages, every other page).
constexpr std::int32_t RunReach = 2;
// A line set this much larger than the body text is a heading, never a
// running line, though every chapter opens with one ("Chapter 3").
constexpr float HeadingScale = 1.15f;
// Parts of a band line stand apart by a gap of this many ems.
constexpr float PartGapEms = 0.9f;
// A running line stands at the same height on every page, within this
// share of its size; body text that recurs (a sentence repeated near the
// top of two pages) stands higher or lower.
constexpr float SamePlaceShare = 0.4f;

float Middle(const VisualLine& line)
{
    return (line.box.y0 + line.box.y1) / 2;
}

// The value of a lower-case roman digit; 0 for any other character.
long RomanValue(char32_t c)
{
    switch (c) {
    case 'i':
        return 1;
    case 'v':
        return 5;
    case 'x':
        return 10;
    case 'l':
        return 50;
    case 'c':
        return 100;
    case 'd':
        return 500;
    case 'm':
        return 1000;
    default:
        return 0;
    }
}

bool IsRomanDigit(char32_t c)
{
    return RomanValue(c) != 0;
}

// One number in arabic or roman digits, or one letter of the abjad, alone
// or between dashes, brackets or dots: "12", "- 12 -", "[xiv]".
bool IsPageNumber(std::span<const Glyph> glyphs)
{
    std::u32string number;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t c = glyphs[i].c;
        // A point between digits makes a measure or a section's number
        // ("12.5", "3.2"), never a page's.
        if (c == '.' && i > 0 && i + 1 < glyphs.size() && IsDigit(glyphs[i - 1].c) && IsDigit(glyphs[i + 1].c))
            return false;
        const bool decoration = c == ' ' || c == 0xA0 || c == '-' || c == 0x2013 || c == 0x2014 || c == '(' ||
                                c == ')' || c == '[' || c == ']' || c == '.';
        if (!decoration)
            number += c;
    }
    if (number.empty() || number.size() > 8)
        return false;
    bool digits = true, lowerRoman = true, upperRoman = true;
    for (const char32_t c : number) {
        digits = digits && IsDigit(c);
        lowerRoman = lowerRoman && IsRomanDigit(c);
        upperRoman = upperRoman && c >= 'A' && c <= 'Z' && IsRomanDigit(c + ('a' - 'A'));
    }
    const bool abjad = number.size() == 1 && AbjadValue(number.front());
    return digits || lowerRoman || upperRoman || abjad;
}

// The value of a page number (IsPageNumber): its arabic digits, or its
// roman numeral.
long PageNumberValue(std::span<const Glyph> glyphs)
{
    long arabic = 0, roman = 0, previous = 0;
    bool digits = false;
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) {
        const char32_t c = it->c;
        if (IsDigit(c)) {
            digits = true;
            continue;
        }
        const long value = RomanValue(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        roman += value < previous ? -value : value;
        previous = std::max(previous, value);
    }
    if (!digits && roman == 0 && glyphs.size() == 1)
        return AbjadValue(glyphs.front().c);
    if (!digits)
        return roman;
    for (const Glyph& g : glyphs)
        if (IsDigit(g.c))
            arabic = arabic * 10 + DigitValue(g.c);
    return arabic;
}

// The line stands in the page's top or bottom strip, or is its first or
// last line of text.
bool AtTheEdge(const std::vector<VisualLine>& lines, std::size_t index, const Rect& pageBox)
{
    const float strip = BandShare * (pageBox.y1 - pageBox.y0);
    const Rect& box = lines[index].box;
    if (box.y1 <= pageBox.y0 + strip || box.y0 >= pageBox.y1 - strip)
        return true;
    const auto flowing = [](const VisualLine& line) { return !line.offFlow; };
    const bool first = std::none_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(index), flowing);
    const bool last = std::none_of(lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, lines.end(), flowing);
    return first || last;
}

} // namespace

bool RunningLines::IsLightLine(const VisualLine& line)
{
    bool any = false;
    for (const Glyph& g : line.glyphs) {
        if (IsBlank(g.c))
            continue;
        if (!IsLight(g.style))
            return false;
        any = true;
    }
    return any;
}

std::u32string RunningLines::Key(const VisualLine& line)
{
    return Key(line, 0, line.glyphs.size());
}

std::u32string RunningLines::Key(const VisualLine& line, std::size_t begin, std::size_t end)
{
    std::u32string key;
    std::u32string word;
    auto endWord = [&] {
        bool roman = !word.empty();
        for (char32_t c : word)
            roman = roman && IsRomanDigit(c);
        const bool abjad = word.size() == 1 && AbjadValue(word.front());
        if (!roman && !abjad)
            key += word;
        word.clear();
    };
    for (std::size_t i = begin; i < end; ++i) {
        const auto c = static_cast<UChar32>(line.glyphs[i].c);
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

std::vector<std::u32string> RunningLines::PartKeys(const VisualLine& line)
{
    // The parts stand apart by a gap of about an em or more: "The Glass
    // Orchard" and "Chapter One" at the two ends of one header. A
    // definition's kind at its end ("[Function]") is no part of its own: it
    // recurs on every page of a reference, its definition does not.
    std::vector<std::u32string> keys;
    const std::vector<std::size_t> starts = PartStarts(line);
    if (starts.size() < 2)
        return keys;
    for (std::size_t k = 0; k < starts.size(); ++k)
        keys.push_back(Key(line, starts[k], k + 1 < starts.size() ? starts[k + 1] : line.glyphs.size()));
    // A page number at one end stands for itself: the text beside it may
    // change from page to page ("4 RIVERS AND BRIDGES ... 12").
    if (!EndNumbers(line, starts).empty())
        keys.push_back(NumberAtAnEnd(line));
    return keys;
}

std::vector<std::size_t> RunningLines::PartStarts(const VisualLine& line)
{
    std::vector<std::size_t> starts{0};
    if (line.endLabel)
        return starts;
    const Glyph* last = nullptr;
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
        const Glyph& g = line.glyphs[i];
        if (g.c == ' ' || g.c == 0xA0)
            continue;
        if (last && std::max(g.x0 - last->x1, last->x0 - g.x1) >= PartGapEms * line.size)
            starts.push_back(i);
        last = &g;
    }
    return starts;
}

std::vector<long> RunningLines::EndNumbers(const VisualLine& line, const std::vector<std::size_t>& starts)
{
    std::vector<long> numbers;
    const std::span<const Glyph> glyphs(line.glyphs);
    if (starts.size() < 2)
        return numbers;
    for (const std::span<const Glyph> end : {glyphs.first(starts[1]), glyphs.subspan(starts.back())})
        if (IsPageNumber(end))
            numbers.push_back(PageNumberValue(end));
    return numbers;
}

std::u32string RunningLines::NumberAtAnEnd(const VisualLine& line)
{
    return U"#@" + std::u32string(1, static_cast<char32_t>(std::lround(line.size * 2)));
}

std::vector<bool> RunningLines::Bands(const std::vector<VisualLine>& lines, const Rect& pageBox)
{
    const float band = BandShare * (pageBox.y1 - pageBox.y0);
    std::size_t flowing = 0;
    for (const VisualLine& line : lines)
        flowing += line.offFlow ? 0 : 1;
    std::vector<bool> bands(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect& box = lines[i].box;
        bands[i] = !lines[i].offFlow && (i < EdgeLines || i + EdgeLines >= flowing || box.y1 <= pageBox.y0 + band ||
                                         box.y0 >= pageBox.y1 - band);
    }
    return bands;
}

void RunningLines::Learn(std::int32_t pageNumber, const std::vector<VisualLine>& lines, const Rect& pageBox)
{
    const std::vector<bool> bands = Bands(lines, pageBox);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A watermark stands anywhere on the page.
        if ((!bands[i] && !IsLightLine(lines[i])) || lines[i].glyphs.size() > LongestRunningLine)
            continue;
        // A contents row's page number is no number of the page it is on.
        if (bands[i] && !lines[i].leader) {
            const std::vector<long> numbers = IsPageNumber(lines[i].glyphs)
                                                  ? std::vector<long>{PageNumberValue(lines[i].glyphs)}
                                                  : EndNumbers(lines[i], PartStarts(lines[i]));
            for (const long number : numbers)
                numbers_.push_back(PrintedNumber{pageNumber, number});
        }
        std::vector<std::u32string> keys = PartKeys(lines[i]);
        keys.push_back(Key(lines[i]));
        for (std::u32string& key : keys) {
            if (key.empty())
                continue;
            Seen& seen = seen_[std::move(key)];
            if (seen.sightings.empty() || seen.sightings.back().page != pageNumber) {
                if (seen.sightings.size() == RecentPages)
                    seen.sightings.erase(seen.sightings.begin());
                seen.sightings.push_back(Sighting{pageNumber, Middle(lines[i])});
            }
        }
    }
    if (++pagesSincePruning_ >= ForgetAfter) {
        pagesSincePruning_ = 0;
        std::erase_if(seen_,
                      [&](const auto& entry) { return entry.second.sightings.back().page + ForgetAfter < pageNumber; });
        std::erase_if(numbers_, [&](const PrintedNumber& n) { return n.page + ForgetAfter < pageNumber; });
    }
}

int RunningLines::PagesInStep(long number, std::int32_t pageNumber) const
{
    int inStep = 0;
    for (const PrintedNumber& other : numbers_)
        if (other.page != pageNumber && std::abs(other.page - pageNumber) <= RunReach &&
            (other.number - number == other.page - pageNumber || other.number == number))
            ++inStep;
    return inStep;
}

bool RunningLines::RunsWithPages(long number, std::int32_t pageNumber) const
{
    const bool numbered = std::any_of(numbers_.begin(), numbers_.end(), [&](const PrintedNumber& other) {
        return other.page != pageNumber && std::abs(other.page - pageNumber) <= RunReach;
    });
    if (!numbered)
        return true;
    // Of two numbers on one page (a chapter's under the header that holds
    // the page's), the page's is in step with more pages.
    const int inStep = PagesInStep(number, pageNumber);
    return inStep > 0 && std::none_of(numbers_.begin(), numbers_.end(), [&](const PrintedNumber& own) {
               return own.page == pageNumber && own.number != number && PagesInStep(own.number, pageNumber) > inStep;
           });
}

bool RunningLines::Recurs(const std::u32string& key, std::int32_t pageNumber, const VisualLine& line) const
{
    const auto found = seen_.find(key);
    if (found == seen_.end())
        return false;
    const float middle = Middle(line), tolerance = SamePlaceShare * std::max(line.size, 1.0f);
    return std::any_of(found->second.sightings.begin(), found->second.sightings.end(), [&](const Sighting& seen) {
        return seen.page != pageNumber && std::abs(seen.page - pageNumber) <= RunReach &&
               std::fabs(seen.middle - middle) <= tolerance;
    });
}

std::vector<bool> RunningLines::Running(const std::vector<VisualLine>& lines, const Rect& pageBox,
                                        std::int32_t pageNumber, float bodySize) const
{
    const std::vector<bool> bands = Bands(lines, pageBox);
    std::vector<bool> running(lines.size(), false);
    bool allRunning = true;
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A row of a table of contents near the page's top may say what a
        // chapter's running header says; its leader tells it apart.
        // Nor are the cells of a table (a number in its last row).
        if (bands[i] && lines[i].glyphs.size() <= LongestRunningLine && !lines[i].leader && lines[i].table.table == 0) {
            const std::u32string key = Key(lines[i]);
            if (key.empty()) {
                // A number set as large as a heading is a chapter's; one
                // inside the page, a line or more from its edge, is an
                // equation's or an item's.
                // Its value goes up with the pages' (or recurs): a
                // chapter's number under the page's header does not.
                running[i] = IsPageNumber(lines[i].glyphs) && lines[i].size < HeadingScale * bodySize &&
                             AtTheEdge(lines, i, pageBox) &&
                             RunsWithPages(PageNumberValue(lines[i].glyphs), pageNumber);
                numbers += running[i] ? 1 : 0;
            } else {
                // The whole line recurs, or one of its parts does (the
                // chapter's name beside the book's title).
                // A page number at its end counts at the page's edge only.
                bool recurs = Recurs(key, pageNumber, lines[i]);
                const std::u32string number = NumberAtAnEnd(lines[i]);
                for (const std::u32string& part : PartKeys(lines[i]))
                    recurs = recurs || (!part.empty() && (part != number || AtTheEdge(lines, i, pageBox)) &&
                                        Recurs(part, pageNumber, lines[i]));
                running[i] = lines[i].size < HeadingScale * bodySize && recurs;
            }
        }
        // Light text that recurs at its place on the pages around, over
        // the text or beside it, is a watermark, whatever its size.
        if (!running[i] && !lines[i].offFlow && lines[i].table.table == 0 && IsLightLine(lines[i])) {
            const std::u32string key = Key(lines[i]);
            running[i] = !key.empty() && Recurs(key, pageNumber, lines[i]);
        }
        allRunning = allRunning && (running[i] || lines[i].offFlow);
    }
    // A page whose every line recurs on the pages around it is a run of
    // pages of one text, not a page of headers: its text stays. A header
    // that holds the page's number still goes (the blank page before a
    // chapter keeps its header).
    if (allRunning && numbers < lines.size()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<std::u32string> parts = PartKeys(lines[i]);
            const bool numbered = std::find(parts.begin(), parts.end(), NumberAtAnEnd(lines[i])) != parts.end();
            running[i] = running[i] && (Key(lines[i]).empty() || numbered);
        }
        return running;
    }
    // The other pieces of a running line's row (standing beside it, in the
    // page's top or bottom strip) run with it: "Title ... Chapter 3".
    const float strip = BandShare * (pageBox.y1 - pageBox.y0);
    auto inStrip = [&](const Rect& box) { return box.y1 <= pageBox.y0 + strip || box.y0 >= pageBox.y1 - strip; };
    auto sameRow = [](const Rect& a, const Rect& b) {
        return std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 0.5f * std::min(a.y1 - a.y0, b.y1 - b.y0);
    };
    const std::vector<bool> found = running;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!found[i] || lines[i].offFlow)
            continue;
        const Rect& a = lines[i].box;
        // Lines come top to bottom: the row's other pieces stand next to it.
        for (const int direction : {-1, 1})
            for (std::size_t k = i; direction < 0 ? k > 0 : k + 1 < lines.size();) {
                k = direction < 0 ? k - 1 : k + 1;
                const Rect& b = lines[k].box;
                const float middle = (b.y0 + b.y1) / 2;
                if (lines[k].offFlow || middle < a.y0 || middle > a.y1)
                    break;
                if (!running[k] && bands[k] && inStrip(b) && lines[k].glyphs.size() <= LongestRunningLine &&
                    sameRow(a, b))
                    running[k] = true;
            }
    }
    return running;
}

} // namespace folvara::layout
