// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/PageLines.h"

#include "layout/Characters.h"

#include "layout/Bidi.h"
#include "layout/Lists.h"
#include "layout/Regions.h"
#include "model/Geometry.h"

#include <unicode/uchar.h>

#include <unicode/unorm2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <span>
#include <string_view>
#include <utility>

namespace folvara::layout
{
namespace
{

// A gap between two letters of one extracted line, in ems, from which on
// they stand in different columns.
constexpr float GutterGap = 0.9f;
// A list label stands at most this many ems off its item's text.
constexpr float LabelGapEms = 8;
// Pieces of one line farther apart than this share of their size have a
// space between them.
constexpr float PieceSpaceShare = 0.2f;
// Glyphs farther apart than this share of their size have a word space
// between them; characters of Chinese and Japanese, which have none, only
// when much farther (justified lines spread them).
constexpr float WordSpaceShare = 0.15f;
constexpr float CjkSpaceShare = 0.6f;
// A section number, bold or larger than the page's usual text by this
// ratio, stands at most so many ems off its title.
constexpr float SectionNumberGapEms = 3;
constexpr float LargerThanUsual = 1.2f;
// A glyph reaches at most this share of its line's usual height over or
// under the line's usual top and bottom, once its line has this many
// glyphs to tell them.
constexpr float GlyphReachShare = 0.25f;
constexpr std::size_t LeastGlyphsForExtent = 3;
// A bracketed label at a line's end has at most this many characters.
constexpr std::size_t MaxEndLabelCharacters = 24;
// A line has a second size when at least this share of its characters have
// it.
constexpr float MixedSizeShare = 1.0f / 3;
// A glyph narrower than this many units takes no room on its line: a mark
// drawn over the letter it belongs to.
constexpr float NoAdvance = 0.01f;
// The height of the stripes rows are found through, and their most.
constexpr float StripeHeight = 8;
constexpr std::size_t MaxStripes = 4096;

bool IsMonospace(const TextStyle* style)
{
    return style && style->family == FontFamily::Monospace;
}

// The blanks of a code line are whole characters: the letters after a run
// of them stand on the grid of character widths of those before. A gap off
// that grid is the gutter between the columns of a table or a page.
bool OnCharacterGrid(const Glyph& before, const Glyph& after)
{
    if (!IsMonospace(before.style) || !IsMonospace(after.style))
        return false;
    const float advance = before.x1 - before.x0;
    if (advance <= 0)
        return false;
    const float columns = (after.x0 - before.x1) / advance;
    return std::fabs(columns - std::round(columns)) < 0.15f;
}

struct Piece {
    Rect box;
    std::vector<Glyph> glyphs;
};

// How many dots a leader glyph stands for: the dots that lead the eye from
// an entry of a table of contents or an index to its page number.
int LeaderDots(char32_t c)
{
    switch (c) {
    case '.':
    case 0x00B7: // middle dot
    case 0x2024: // one dot leader
    case 0x2219: // bullet operator
    case 0x22C5: // dot operator
        return 1;
    case 0x2025: // two dot leader
        return 2;
    case 0x2026: // ellipsis
        return 3;
    default:
        return 0;
    }
}

// A leader has at least this many dots: fewer are an ellipsis.
constexpr int LeastLeaderDots = 5;

// The dots from `first` on up to the first glyph that is neither a dot nor
// a blank (blanks between a leader's dots belong to it).
template <typename GlyphIterator> int LeaderDotsFrom(GlyphIterator first, GlyphIterator last)
{
    int dots = 0;
    for (; first != last; ++first) {
        if (const int n = LeaderDots(first->c))
            dots += n;
        else if (!IsBlank(first->c))
            break;
    }
    return dots;
}

// True when the glyphs begin, or end, with a leader.
bool StartsWithLeader(std::span<const Glyph> glyphs)
{
    return LeaderDotsFrom(glyphs.begin(), glyphs.end()) >= LeastLeaderDots;
}

bool EndsWithLeader(std::span<const Glyph> glyphs)
{
    return LeaderDotsFrom(glyphs.rbegin(), glyphs.rend()) >= LeastLeaderDots;
}

// A section's number as a contents page prints it before its title: "1.1",
// "2.3.4", "A.1".
bool IsSectionNumber(const std::vector<Glyph>& glyphs)
{
    constexpr std::size_t LongestSectionNumber = 8;
    std::size_t characters = 0;
    bool digit = false;
    for (const Glyph& g : glyphs) {
        if (IsBlank(g.c))
            continue;
        ++characters;
        digit = digit || IsDigit(g.c);
        if (!IsDigit(g.c) && g.c != '.' && !(g.c >= 'A' && g.c <= 'Z'))
            return false;
    }
    return digit && characters <= LongestSectionNumber;
}

// A contents row's page number ends within this many units of the others'.
constexpr float ContentsNumberAlign = 1;
// A contents page without leaders has at least this many rows.
constexpr std::size_t LeastContentsRows = 3;
// A page number has at most this many characters.
constexpr std::size_t LongestPageNumber = 8;

// A page number as tables of contents and indexes print them.
bool IsPageNumberCharacter(char32_t c)
{
    return IsDigit(c) || std::u32string_view(U"ivxlcdmIVXLCDM").find(c) != std::u32string_view::npos;
}

// Where the page number that ends the glyphs begins ("Roads . . . 12",
// "Introduction 1"); the glyphs' size when they end in none.
std::size_t TrailingPageNumber(const std::vector<Glyph>& glyphs)
{
    std::size_t end = glyphs.size();
    while (end > 0 && IsBlank(glyphs[end - 1].c))
        --end;
    std::size_t start = end;
    while (start > 0 && end - start < LongestPageNumber && IsPageNumberCharacter(glyphs[start - 1].c))
        --start;
    // Or one letter of the abjad: a right-to-left book's front matter.
    if (start == end && end > 0 && AbjadValue(glyphs[end - 1].c))
        start = end - 1;
    const bool apart = start == 0 || IsBlank(glyphs[start - 1].c) || LeaderDots(glyphs[start - 1].c);
    return start < end && apart ? start : glyphs.size();
}

// A piece that is nothing but a page number ("12", "xiv").
bool IsPageNumberText(const std::vector<Glyph>& glyphs)
{
    const std::size_t number = TrailingPageNumber(glyphs);
    return number < glyphs.size() && std::all_of(glyphs.begin(), glyphs.begin() + std::ptrdiff_t(number),
                                                 [](const Glyph& g) { return IsBlank(g.c); });
}

// Leader dots and then a page number: a contents row in one piece.
bool EndsWithLeaderAndNumber(const std::vector<Glyph>& glyphs)
{
    const std::size_t number = TrailingPageNumber(glyphs);
    return number < glyphs.size() && EndsWithLeader(std::span(glyphs).first(number));
}

// A page number and then leader dots, as a right-to-left contents row is
// drawn from the left: "12 . . . . Roads" read backwards.
bool StartsWithNumberAndLeader(const std::vector<Glyph>& glyphs)
{
    std::size_t start = 0;
    while (start < glyphs.size() && IsBlank(glyphs[start].c))
        ++start;
    std::size_t end = start;
    while (end < glyphs.size() && end - start < LongestPageNumber && IsPageNumberCharacter(glyphs[end].c))
        ++end;
    return end > start && StartsWithLeader(std::span(glyphs).subspan(end));
}

// Takes the leader off a line that ends in leader dots and maybe a page
// number ("Introduction . . . . 5" reads "Introduction 5"): on a page that
// flows, the dots lead nowhere. True when the line had one.
bool DropLeader(std::vector<Glyph>& glyphs)
{
    std::size_t numberEnd = glyphs.size();
    while (numberEnd > 0 && IsBlank(glyphs[numberEnd - 1].c))
        --numberEnd;
    // Without a page number apart at the end, the leader ends the line.
    std::size_t numberStart = TrailingPageNumber(glyphs);
    if (numberStart == glyphs.size())
        numberStart = numberEnd;
    // The leader runs back from the number over dots and the blanks between them.
    std::size_t leaderStart = numberStart;
    int dots = 0;
    while (leaderStart > 0 && (LeaderDots(glyphs[leaderStart - 1].c) || IsBlank(glyphs[leaderStart - 1].c)))
        dots += LeaderDots(glyphs[--leaderStart].c);
    if (dots < LeastLeaderDots)
        return false;
    std::vector<Glyph> kept(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(leaderStart));
    if (numberStart < numberEnd) {
        if (!kept.empty())
            kept.push_back(Glyph{U' ', glyphs[numberStart].style, kept.back().x1, glyphs[numberStart].x0, nullptr});
        kept.insert(kept.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(numberStart),
                    glyphs.begin() + static_cast<std::ptrdiff_t>(numberEnd));
    }
    glyphs = std::move(kept);
    return true;
}

// Bold when every letter is bold. Most Chinese and Japanese faces have no
// bold weight, so a numbered heading such as "2.1 春天" shows its weight in
// its number alone: a bold section number makes a line of CJK text bold
// when its Latin words are bold too ("3 这个 FAQ 的目的").
float DominantSize(const std::vector<Glyph>& glyphs, bool& bold, float* otherSize = nullptr)
{
    std::map<float, int> counts;
    int letters = 0, boldLetters = 0, cjk = 0, lightLatin = 0;
    bool boldNumberFirst = false;
    for (const Glyph& g : glyphs) {
        if (IsBlank(g.c) || !g.style)
            continue;
        ++counts[std::round(g.style->size * 2) / 2];
        const bool isBold = IsBoldStyle(*g.style);
        if (letters++ == 0)
            boldNumberFirst = isBold && g.c >= '0' && g.c <= '9';
        boldLetters += isBold ? 1 : 0;
        if (IsCjk(g.c))
            ++cjk;
        else if (!isBold)
            ++lightLatin;
    }
    bold = letters > 0 && (boldLetters == letters || (boldNumberFirst && cjk > 0 && lightLatin == 0));
    float best = 0;
    int bestCount = 0;
    for (const auto& [size, count] : counts)
        if (count > bestCount)
            best = size, bestCount = count;
    // Another size that at least MixedSizeShare of the letters have.
    if (otherSize) {
        *otherSize = 0;
        for (const auto& [size, count] : counts)
            if (size != best && static_cast<float>(count) >= MixedSizeShare * static_cast<float>(letters)) {
                *otherSize = size;
                break;
            }
    }
    return best;
}

bool IsPresentationForm(char32_t c)
{
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Arabic shaped into presentation forms (as many producers write it) back
// to its letters, which readers shape themselves and search finds: the
// compatibility decomposition of each form, a ligature giving its letters
// in turn.
void UnshapeArabic(std::vector<Glyph>& glyphs)
{
    if (std::none_of(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return IsPresentationForm(g.c); }))
        return;
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status))
        return;
    std::vector<Glyph> letters;
    letters.reserve(glyphs.size() + 8);
    for (const Glyph& g : glyphs) {
        UChar form = static_cast<UChar>(g.c), out[8];
        status = U_ZERO_ERROR;
        const int32_t length = IsPresentationForm(g.c) ? unorm2_normalize(nfkc, &form, 1, out, 8, &status) : 0;
        if (length <= 0 || U_FAILURE(status)) {
            letters.push_back(g);
            continue;
        }
        const float step = (g.x1 - g.x0) / static_cast<float>(length);
        for (int32_t i = 0; i < length; ++i)
            letters.push_back(Glyph{out[i], g.style, g.x0 + step * static_cast<float>(i),
                                    g.x0 + step * static_cast<float>(i + 1), g.link, g.y1});
    }
    glyphs = std::move(letters);
}

// Clips a glyph's box to the page; false when it lies wholly outside, where
// no reader sees it. Keeps far-off or giant glyphs from stretching a line
// (and every measure taken across lines) beyond the page.
bool ClipToPage(Rect& box, const Rect& page)
{
    if (!(page.x1 > page.x0 && page.y1 > page.y0))
        return std::isfinite(box.x0) && std::isfinite(box.x1) && std::isfinite(box.y0) && std::isfinite(box.y1);
    if (!(box.x1 >= page.x0 && box.x0 <= page.x1 && box.y1 >= page.y0 && box.y0 <= page.y1))
        return false;
    box = Rect{std::max(box.x0, page.x0), std::max(box.y0, page.y0), std::min(box.x1, page.x1),
               std::min(box.y1, page.y1)};
    return true;
}

std::u32string Trimmed(const std::vector<Glyph>& glyphs)
{
    std::u32string text;
    for (const Glyph& g : glyphs)
        if (!IsBlank(g.c))
            text += g.c;
    return text;
}

// Digits alone: "349".
bool IsWholeNumber(const std::vector<Glyph>& glyphs)
{
    const std::u32string text = Trimmed(glyphs);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t c) { return IsDigit(c); });
}

// A section's number or an appendix's letter: "2.1", "B.1", "A".
bool IsSectionLabel(const std::vector<Glyph>& glyphs)
{
    const std::u32string text = Trimmed(glyphs);
    const bool letter = text.size() == 1 && text.front() >= 'A' && text.front() <= 'Z';
    return letter || IsSectionNumber(glyphs);
}

// A piece that opens with a section's number, alone or before its title
// ("2.1", "B.1 Old maps"), or with an appendix's letter before its title
// ("A Tables"; a letter alone heads a group of an index).
bool OpensWithSectionNumber(const std::vector<Glyph>& glyphs)
{
    const auto wordEnd = std::find_if(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return IsBlank(g.c); });
    const std::vector<Glyph> word(glyphs.begin(), wordEnd);
    const bool titled = std::any_of(wordEnd, glyphs.end(), [](const Glyph& g) { return !IsBlank(g.c); });
    return IsSectionNumber(word) || (titled && IsSectionLabel(word));
}

// A short label in brackets at the end of a line ("[Function]", the kind of
// a definition set at the right margin) belongs to that line: the labels of
// consecutive definitions line up, but their white is no gutter.
bool IsEndLabel(const std::vector<Glyph>& glyphs)
{
    const std::u32string text = Trimmed(glyphs);
    return text.size() >= 3 && text.size() <= MaxEndLabelCharacters && text.front() == U'[' && text.back() == U']' &&
           text.find(U']') == text.size() - 1;
}

bool AllDots(const std::vector<Glyph>& glyphs)
{
    bool any = false;
    for (const Glyph& g : glyphs) {
        if (IsBlank(g.c))
            continue;
        if (!LeaderDots(g.c))
            return false;
        any = true;
    }
    return any;
}

// A gap that no gutter can be: between the columns of a code line, between
// the dots of a leader (set at any spacing) and what they lead to, and
// between a contents row's section number and its title.
bool Bridged(const Piece& before, const Piece& after, bool codeGaps)
{
    if (codeGaps && OnCharacterGrid(before.glyphs.back(), after.glyphs.front()))
        return true;
    return StartsWithLeader(after.glyphs) || AllDots(after.glyphs) || AllDots(before.glyphs) ||
           EndsWithLeader(before.glyphs) ||
           (IsSectionNumber(before.glyphs) && (EndsWithLeader(after.glyphs) || EndsWithLeaderAndNumber(after.glyphs)));
}

// Where most glyphs of a line stand, top and bottom.
struct VerticalExtent {
    float y0 = 0, y1 = 0;
    bool known = false;
};

VerticalExtent UsualExtent(const TextLine& line)
{
    std::vector<float> tops, bottoms;
    for (const TextSpan& span : line.spans)
        for (const TextChar& ch : span.chars)
            if (!IsBlank(static_cast<char32_t>(ch.c))) {
                tops.push_back(ch.box.y0);
                bottoms.push_back(ch.box.y1);
            }
    if (tops.size() < LeastGlyphsForExtent)
        return {};
    const auto middle = static_cast<std::ptrdiff_t>(tops.size() / 2);
    std::nth_element(tops.begin(), tops.begin() + middle, tops.end());
    std::nth_element(bottoms.begin(), bottoms.begin() + middle, bottoms.end());
    return {tops[static_cast<std::size_t>(middle)], bottoms[static_cast<std::size_t>(middle)], true};
}

// A glyph whose box reaches far over or under its line's (a symbol font's
// angle bracket or sum sign, boxed by the font's whole height) is cut back
// near the line's, so that it does not reach into the next line. Chinese
// and Japanese faces box every glyph so: theirs are left as they are, all
// alike, whatever the Latin words beside them.
void KeepWithin(Rect& box, const VerticalExtent& usual)
{
    if (!usual.known)
        return;
    const float slack = GlyphReachShare * (usual.y1 - usual.y0);
    const float y0 = std::max(box.y0, usual.y0 - slack);
    const float y1 = std::min(box.y1, usual.y1 + slack);
    if (y1 > y0)
        box.y0 = y0, box.y1 = y1;
}

// The pieces of one extracted line, cut at gaps of about an em: the
// extraction may run one line on over a narrow column gutter. A line drawn
// at an angle goes to offFlow whole, unless it is light (a watermark), which
// is left out.
void CutPieces(const TextPage& page, bool codeGaps, std::vector<Piece>& pieces, std::vector<VisualLine>& offFlow)
{
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            const bool angled = IsAngled(line);
            if (angled) {
                bool light = true;
                for (const TextSpan& span : line.spans)
                    light = light && IsLight(span.style);
                if (light)
                    continue;
            }
            const VerticalExtent usual = UsualExtent(line);
            Piece piece;
            bool visible = false;
            float lastX1 = 0;
            Glyph last;
            auto flush = [&] {
                while (!piece.glyphs.empty() && IsBlank(piece.glyphs.back().c))
                    piece.glyphs.pop_back();
                if (visible)
                    pieces.push_back(std::move(piece));
                piece = Piece{};
                visible = false;
            };
            for (const TextSpan& span : line.spans) {
                const auto link = span.link ? std::make_shared<const folvara::model::LinkTarget>(*span.link) : nullptr;
                for (const TextChar& ch : span.chars) {
                    Rect box = ch.box;
                    if (!angled && !IsCjk(static_cast<char32_t>(ch.c)))
                        KeepWithin(box, usual);
                    if (!ClipToPage(box, page.pageBox))
                        continue;
                    const Glyph glyph{
                        SeenCharacter(static_cast<char32_t>(ch.c)), span.style, box.x0, box.x1, link, box.y1};
                    const bool blank = IsBlank(glyph.c);
                    const bool codeGap = codeGaps && OnCharacterGrid(last, glyph);
                    if (!angled && !blank && visible && span.style &&
                        glyph.x0 - lastX1 > GutterGap * span.style->size && !codeGap)
                        flush();
                    if (blank && piece.glyphs.empty())
                        continue;
                    piece.glyphs.push_back(glyph);
                    if (blank)
                        continue; // blanks at the piece's end are cut off: they do not widen it
                    piece.box = !visible ? box : Union(piece.box, box);
                    visible = true;
                    lastX1 = glyph.x1;
                    last = glyph;
                }
            }
            if (angled) {
                while (!piece.glyphs.empty() && IsBlank(piece.glyphs.back().c))
                    piece.glyphs.pop_back();
                if (visible) {
                    VisualLine& off = offFlow.emplace_back();
                    off.box = piece.box;
                    off.glyphs = std::move(piece.glyphs);
                    off.offFlow = true;
                }
                continue;
            }
            flush();
        }
}

// Pieces (sorted by their left edges) grouped into rows: those that overlap
// vertically over most of the smaller one, top to bottom, each row's pieces
// left to right. A row is found through a grid of horizontal stripes, so
// that the work grows with the pieces, not with the pieces times the rows.
std::vector<std::vector<std::size_t>> GroupRows(const std::vector<Piece>& pieces, const Rect& pageBox)
{
    float top = pageBox.y0, bottom = pageBox.y1;
    for (const Piece& piece : pieces) {
        top = std::min(top, piece.box.y0);
        bottom = std::max(bottom, piece.box.y1);
    }
    const std::size_t stripes =
        static_cast<std::size_t>(std::clamp((bottom - top) / StripeHeight, 1.0f, static_cast<float>(MaxStripes)));
    const float stripeHeight = std::max((bottom - top) / static_cast<float>(stripes), 1e-3f);
    auto stripe = [&](float y) {
        return static_cast<std::size_t>(std::clamp((y - top) / stripeHeight, 0.0f, static_cast<float>(stripes - 1)));
    };
    struct Row {
        float y0 = 0, y1 = 0; // the extent of its first piece: a subscript or a taller piece does not widen it
        float reach = 0;      // the right edge of its pieces so far
        std::vector<std::size_t> pieces;
    };
    std::vector<Row> rows;
    std::vector<std::vector<std::size_t>> grid(stripes);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Rect& box = pieces[i].box;
        std::size_t found = rows.size();
        for (std::size_t s = stripe(box.y0); s <= stripe(box.y1); ++s)
            for (const std::size_t row : grid[s]) {
                if (row >= found)
                    continue;
                const Row& candidate = rows[row];
                const float overlap = std::min(candidate.y1, box.y1) - std::max(candidate.y0, box.y0);
                // Text drawn over the row's own (mostly under it) stands in
                // another line.
                const bool stacked = box.x0 < candidate.reach - 0.5f * (box.x1 - box.x0);
                if (!stacked && overlap >= 0.5f * std::min(candidate.y1 - candidate.y0, box.y1 - box.y0))
                    found = row;
            }
        if (found == rows.size()) {
            rows.push_back(Row{box.y0, box.y1, box.x1, {}});
            for (std::size_t s = stripe(box.y0); s <= stripe(box.y1); ++s)
                grid[s].push_back(found);
        }
        rows[found].reach = std::max(rows[found].reach, box.x1);
        rows[found].pieces.push_back(i);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y0 + a.y1 < b.y0 + b.y1; });
    std::vector<std::vector<std::size_t>> result;
    result.reserve(rows.size());
    for (Row& row : rows)
        result.push_back(std::move(row.pieces));
    return result;
}

bool IsMark(char32_t c)
{
    if (c == 0x200C || c == 0x200D) // zero-width non-joiner and joiner
        return true;
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Puts a space where two glyphs (in the order they stand, left to right)
// stand farther apart than a word space's share of their size, as producers
// that place each word on its own draw no space glyph. A blank the page has
// there already is enough; marks and joiners sit on their letters and say
// nothing about gaps.
void InsertWordSpaces(std::vector<Glyph>& glyphs)
{
    std::vector<Glyph> spaced;
    spaced.reserve(glyphs.size() + glyphs.size() / 4);
    const Glyph* last = nullptr;
    bool blankSince = false;
    for (const Glyph& g : glyphs) {
        if (IsBlank(g.c)) {
            blankSince = true;
        } else if (!IsMark(g.c) && g.x1 > g.x0 && g.style) {
            if (last && !blankSince && last->style) {
                const float size = std::max(last->style->size, g.style->size);
                const float share = IsCjk(last->c) && IsCjk(g.c) ? CjkSpaceShare : WordSpaceShare;
                if (g.x0 - last->x1 > share * size) {
                    // Glyphs that take no room past the gap's start stand on
                    // this glyph (a mark put before its letter): the space
                    // goes before them.
                    auto at = spaced.end();
                    while (at != spaced.begin() && (at - 1)->x1 - (at - 1)->x0 < NoAdvance && (at - 1)->x0 > last->x1)
                        --at;
                    spaced.insert(at, Glyph{U' ', last->style, last->x1, g.x0, nullptr});
                }
            }
            last = &g;
            blankSince = false;
        }
        spaced.push_back(g);
    }
    glyphs = std::move(spaced);
}

// The combining mark of an accent that TeX sets as a glyph of its own over
// its letter (the OT1 fonts have no accented letters): "M¨oller"; 0 for
// other characters.
char32_t CombiningAccent(char32_t c)
{
    // Diaeresis, acute, grave, circumflex, tilde, macron (twice), breve, dot
    // above, ring above, double acute, caron, cedilla, ogonek.
    static constexpr std::pair<char32_t, char32_t> Accents[] = {
        {0x00A8, 0x0308}, {0x00B4, 0x0301}, {0x02CB, 0x0300}, {0x02C6, 0x0302}, {0x02DC, 0x0303},
        {0x00AF, 0x0304}, {0x02C9, 0x0304}, {0x02D8, 0x0306}, {0x02D9, 0x0307}, {0x02DA, 0x030A},
        {0x02DD, 0x030B}, {0x02C7, 0x030C}, {0x00B8, 0x0327}, {0x02DB, 0x0328}};
    for (const auto& [spacing, combining] : Accents)
        if (c == spacing)
            return combining;
    return 0;
}

// An accent drawn over (or under) a letter of its line joins that letter:
// "M¨oller" reads "Möller". A dotless i or j under an accent is the dotted
// letter's base.
void ComposeAccents(std::vector<Glyph>& glyphs)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        return;
    for (std::size_t a = 0; a < glyphs.size();) {
        const char32_t mark = CombiningAccent(glyphs[a].c);
        const float middle = (glyphs[a].x0 + glyphs[a].x1) / 2;
        // The letter under it nearest to it in the drawing order.
        const auto distance = [a](std::size_t i) { return i > a ? i - a : a - i; };
        std::size_t letter = glyphs.size();
        for (std::size_t i = 0; i < glyphs.size() && mark; ++i)
            if (i != a && u_isalpha(static_cast<UChar32>(glyphs[i].c)) && glyphs[i].x0 <= middle &&
                middle <= glyphs[i].x1 && (letter == glyphs.size() || distance(i) < distance(letter)))
                letter = i;
        if (letter == glyphs.size()) {
            ++a;
            continue;
        }
        char32_t base = glyphs[letter].c;
        base = base == 0x0131 ? U'i' : base == 0x0237 ? U'j' : base;
        const UChar pair[4] = {static_cast<UChar>(base), static_cast<UChar>(mark)};
        UChar composed[4];
        status = U_ZERO_ERROR;
        const int32_t length = base <= 0xFFFF ? unorm2_normalize(nfc, pair, 2, composed, 4, &status) : 0;
        if (U_FAILURE(status) || length != 1) {
            ++a;
            continue;
        }
        glyphs[letter].c = composed[0];
        glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(a));
    }
}

// A bullet drawn from a symbol font without a Unicode mapping comes as a
// C1 control character, which is never text: alone at a line's start, it is
// the bullet of a list item.
void MapUnmappedBullet(std::vector<Glyph>& glyphs)
{
    if (glyphs.size() >= 2 && glyphs[0].c >= 0x80 && glyphs[0].c <= 0x9F && IsBlank(glyphs[1].c))
        glyphs[0].c = 0x2022;
}

// Glyphs that take no room (a mark without a Unicode mapping, drawn over
// its letter) sorted by their middles could land on either side of that
// letter. Each goes right beside the letter it stands on, on the side that
// makes it follow the letter in reading order: to its left for a
// right-to-left letter. glyphs are in visual order.
void KeepMarksWithTheirLetters(std::vector<Glyph>& glyphs)
{
    auto isMark = [](const Glyph& g) {
        return g.x1 - g.x0 < NoAdvance && !IsBlank(g.c) && u_charType(static_cast<UChar32>(g.c)) != U_FORMAT_CHAR;
    };
    if (std::none_of(glyphs.begin(), glyphs.end(), isMark))
        return;
    std::vector<Glyph> letters;
    std::vector<std::vector<Glyph>> before, after; // by the letter they stand on
    letters.reserve(glyphs.size());
    for (const Glyph& g : glyphs)
        if (!isMark(g))
            letters.push_back(g);
    before.resize(letters.size());
    after.resize(letters.size());
    std::vector<Glyph> loose; // marks over no letter (or on an edge between two) keep their places
    for (const Glyph& g : glyphs) {
        if (!isMark(g))
            continue;
        const auto base = std::find_if(letters.begin(), letters.end(), [&](const Glyph& letter) {
            return !IsBlank(letter.c) && letter.x0 < g.x0 && g.x0 < letter.x1;
        });
        if (base == letters.end()) {
            loose.push_back(g);
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(base - letters.begin());
        (IsRightToLeftLetter(base->c) ? before : after)[at].push_back(g);
    }
    std::vector<Glyph> ordered;
    ordered.reserve(glyphs.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        ordered.insert(ordered.end(), before[i].begin(), before[i].end());
        ordered.push_back(letters[i]);
        ordered.insert(ordered.end(), after[i].begin(), after[i].end());
    }
    for (const Glyph& g : loose) {
        const auto at = std::upper_bound(ordered.begin(), ordered.end(), g,
                                         [](const Glyph& a, const Glyph& b) { return a.x0 + a.x1 < b.x0 + b.x1; });
        ordered.insert(at, g);
    }
    glyphs = std::move(ordered);
}

// The middle value of the feet of the line's glyphs; the foot of its box
// when none has one.
float MedianFoot(const VisualLine& line)
{
    std::vector<float> feet;
    feet.reserve(line.glyphs.size());
    for (const Glyph& g : line.glyphs)
        if (g.y1 != 0 && !IsBlank(g.c))
            feet.push_back(g.y1);
    if (feet.empty())
        return line.box.y1;
    const auto middle = feet.begin() + static_cast<std::ptrdiff_t>(feet.size() / 2);
    std::nth_element(feet.begin(), middle, feet.end());
    return std::min(*middle, line.box.y1);
}

// Word spaces, leaders, measures and reading order of an assembled line.
void FinishLine(VisualLine& line)
{
    const bool hasRightToLeft =
        std::any_of(line.glyphs.begin(), line.glyphs.end(), [](const Glyph& g) { return IsRightToLeftLetter(g.c); });
    if (hasRightToLeft && !line.offFlow) {
        // Right-to-left text comes in the order the glyphs stand on the
        // page; the bidi algorithm gives back the order it is read in.
        std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
                         [](const Glyph& a, const Glyph& b) { return a.x0 + a.x1 < b.x0 + b.x1; });
        KeepMarksWithTheirLetters(line.glyphs);
    }
    if (!line.offFlow) {
        ComposeAccents(line.glyphs);
        InsertWordSpaces(line.glyphs);
        MapUnmappedBullet(line.glyphs);
    }
    line.size = DominantSize(line.glyphs, line.bold, &line.otherSize);
    line.foot = MedianFoot(line);
    if (hasRightToLeft) {
        line.rightToLeft = VisualToLogical(line.glyphs);
        UnshapeArabic(line.glyphs);
    }
    // In reading order, where a right-to-left contents row ends in its
    // leader and page number too.
    line.leader = DropLeader(line.glyphs);
}

// The column of the page a box stands in (from 0, left to right), or -1
// when it crosses a gutter.
int ColumnAt(const Rect& box, const std::vector<Gutter>& gutters)
{
    int column = 0;
    for (const Gutter& gutter : gutters) {
        const float middle = (gutter.x0 + gutter.x1) / 2;
        if (box.x0 < middle && box.x1 > middle)
            return -1;
        if (box.x0 >= middle)
            ++column;
    }
    return column;
}

// Gives the lines that make a table their places in it; lines stand in
// rows (partRow, rows top to bottom), left to right in each. On a page of
// columns the tables are looked for in each column on its own, so that the
// lines of the column beside a table never become its cells; a table with
// a cell across a gutter stands across the columns and stays whole.
void MarkTables(std::vector<VisualLine>& lines, const std::vector<std::size_t>& partRow, std::size_t rowCount)
{
    // Tables among the lines of one column (-1: the whole page), numbered
    // on from `tables`.
    std::vector<int> columnOf(lines.size(), 0);
    std::int32_t tables = 0;
    auto mark = [&](int column) {
        std::vector<std::vector<Rect>> rows(rowCount);
        std::vector<std::vector<std::size_t>> members(rowCount);
        std::vector<float> sizes(rowCount, 0);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (column >= 0 && columnOf[i] != column)
                continue;
            rows[partRow[i]].push_back(lines[i].box);
            members[partRow[i]].push_back(i);
            sizes[partRow[i]] = std::max(sizes[partRow[i]], lines[i].size);
        }
        const std::vector<std::vector<TablePlace>> places = FindTables(rows, sizes);
        std::int32_t most = 0;
        for (std::size_t r = 0; r < rowCount; ++r)
            for (std::size_t k = 0; k < members[r].size(); ++k) {
                TablePlace place = places[r][k];
                if (place.table == 0)
                    continue;
                most = std::max(most, place.table);
                place.table += tables;
                lines[members[r][k]].table = place;
            }
        tables += most;
    };
    // Rows of a table in one column may share their baselines with the
    // other column's lines, and the whole page then holds no table: the
    // columns are looked at on their own in any case.
    mark(-1);

    // The page's columns: gutters that fewer lines outside those tables
    // cross than stand beside them (the white between a table's own
    // columns is crossed by the text above and below it).
    std::vector<Rect> boxes;
    boxes.reserve(lines.size());
    float left = INFINITY, right = -INFINITY;
    for (const VisualLine& line : lines) {
        left = std::min(left, line.box.x0);
        right = std::max(right, line.box.x1);
        boxes.push_back(line.box);
    }
    std::vector<Gutter> gutters = FindGutters(boxes, left, right);
    std::erase_if(gutters, [&](const Gutter& gutter) {
        const float middle = (gutter.x0 + gutter.x1) / 2;
        std::size_t crossing = 0, beside = 0;
        for (const VisualLine& line : lines) {
            if (line.box.x0 >= middle || line.box.x1 <= middle)
                ++beside;
            else if (line.table.table == 0)
                ++crossing;
        }
        return crossing >= beside;
    });
    if (gutters.empty())
        return;
    bool acrossGutter = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        columnOf[i] = ColumnAt(lines[i].box, gutters);
        acrossGutter = acrossGutter || (lines[i].table.table != 0 && columnOf[i] < 0);
    }
    if (acrossGutter)
        return;
    // Each column on its own; where none of them holds a table, the table
    // the whole page makes stands (its own columns were taken for gutters).
    std::vector<TablePlace> wholePage;
    wholePage.reserve(lines.size());
    for (VisualLine& line : lines) {
        wholePage.push_back(line.table);
        line.table = TablePlace{};
    }
    tables = 0;
    for (int column = 0; column <= static_cast<int>(gutters.size()); ++column)
        mark(column);
    if (tables == 0)
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].table = wholePage[i];
}

} // namespace

std::u32string VisualLine::Text() const
{
    std::u32string text;
    text.reserve(glyphs.size());
    for (const Glyph& g : glyphs)
        text += g.c;
    return text;
}

bool IsBoldStyle(const TextStyle& style)
{
    if (style.hasFace && style.faceBold)
        return true;
    const std::string& name = style.fontName;
    return name.find("Bold") != std::string::npos || name.find("Black") != std::string::npos ||
           name.find("Heavy") != std::string::npos;
}

bool IsRightToLeftLetter(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

namespace
{

// A label ends where the lines of its column end when a line this many
// times as wide as the label, within so many rows above or below, ends
// within an alignment's reach of it.
constexpr float ColumnLineWidths = 4;
constexpr std::size_t ColumnEndReach = 3;
constexpr float ColumnEndAlign = 1;

// A bracketed number that ends where the lines around it end is a display
// formula's number at its column's right edge, not a list label: the text
// right of it stands in the next column.
bool EndsWithItsColumn(const std::vector<Piece>& pieces, const std::vector<std::vector<std::size_t>>& rows,
                       std::size_t row, const Piece& label)
{
    const float width = label.box.x1 - label.box.x0;
    const std::size_t first = row > ColumnEndReach ? row - ColumnEndReach : 0;
    const std::size_t last = std::min(rows.size() - 1, row + ColumnEndReach);
    for (std::size_t r = first; r <= last; ++r)
        for (const std::size_t i : rows[r])
            if (r != row && std::fabs(pieces[i].box.x1 - label.box.x1) <= ColumnEndAlign &&
                pieces[i].box.x1 - pieces[i].box.x0 >= ColumnLineWidths * width)
                return true;
    return false;
}

// A contents page set without leaders still ends its page numbers in one
// place row after row, and they rise down the page: where at least
// LeastContentsRows rows that open with a section's number and hold a title
// end so, their numbers' end is added to ends. A table of figures has no
// such order in its last column.
void AddContentsEndsWithoutLeaders(const std::vector<Piece>& pieces, const std::vector<std::vector<std::size_t>>& rows,
                                   std::vector<float>& ends)
{
    struct NumberEnd {
        float x1;
        int value;
    };
    std::vector<NumberEnd> candidates; // in row order
    for (const std::vector<std::size_t>& row : rows) {
        const Piece& last = pieces[row.back()];
        if (row.size() < 2 || !OpensWithSectionNumber(pieces[row.front()].glyphs) || !IsPageNumberText(last.glyphs))
            continue;
        bool titled = false;
        for (std::size_t k = 0; k + 1 < row.size(); ++k)
            for (const Glyph& g : pieces[row[k]].glyphs)
                titled = titled || IsLetter(g.c);
        int value = 0;
        bool digits = true;
        for (const Glyph& g : last.glyphs)
            if (!IsBlank(g.c)) {
                digits = digits && IsDigit(g.c);
                value = value * 10 + (IsDigit(g.c) ? DigitValue(g.c) : 0);
            }
        if (titled && digits)
            candidates.push_back(NumberEnd{last.box.x1, value});
    }
    for (const NumberEnd& candidate : candidates) {
        std::size_t aligned = 0;
        int previous = 0;
        bool rising = true;
        for (const NumberEnd& other : candidates)
            if (std::fabs(other.x1 - candidate.x1) <= ContentsNumberAlign) {
                rising = rising && other.value >= previous;
                previous = other.value;
                ++aligned;
            }
        if (aligned >= LeastContentsRows && rising)
            ends.push_back(candidate.x1);
    }
}

// The lines the pieces make: rows of pieces on one baseline, parted where a
// gutter runs between them, with their places in the page's tables.
std::vector<VisualLine> AssembleLines(std::vector<Piece>& pieces, const Rect& pageBox, bool codeGaps)
{
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.box.x0 < b.box.x0; });
    std::vector<float> sizes;
    std::vector<bool> bold;
    sizes.reserve(pieces.size());
    bold.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        bool pieceBold = false;
        sizes.push_back(std::max(DominantSize(piece.glyphs, pieceBold), 1.0f));
        bold.push_back(pieceBold);
    }
    std::vector<float> ordered = sizes;
    const auto middle = ordered.begin() + static_cast<std::ptrdiff_t>(ordered.size() / 2);
    std::nth_element(ordered.begin(), middle, ordered.end());
    const float usualSize = ordered.empty() ? 0 : *middle;

    // Rows of pieces on one baseline, top to bottom, and the white bands
    // between their pieces.
    std::vector<std::vector<std::size_t>> rows = GroupRows(pieces, pageBox);
    WhiteBands bands;
    for (const std::vector<std::size_t>& row : rows) {
        std::vector<WhiteBands::Span> spans;
        spans.reserve(row.size());
        Rect box = pieces[row.front()].box;
        for (const std::size_t i : row) {
            spans.push_back(WhiteBands::Span{pieces[i].box.x0, pieces[i].box.x1, sizes[i]});
            box = Union(box, pieces[i].box);
        }
        bands.AddRow(box.y0, box.y1, spans);
    }

    // Where the page numbers of the page's contents rows end: those that a
    // leader leads to. A row without a leader whose last piece ends there
    // (a chapter's entry, set in bold) is a contents row too.
    std::vector<float> contentsNumberEnds;
    for (const std::vector<std::size_t>& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k)
            if (EndsWithLeaderAndNumber(pieces[row[k]].glyphs) ||
                (k > 0 && EndsWithLeader(pieces[row[k - 1]].glyphs) && IsPageNumberText(pieces[row[k]].glyphs)))
                contentsNumberEnds.push_back(pieces[row[k]].box.x1);
    AddContentsEndsWithoutLeaders(pieces, rows, contentsNumberEnds);
    auto endsAContentsRow = [&](const Piece& piece) {
        return TrailingPageNumber(piece.glyphs) < piece.glyphs.size() &&
               std::any_of(contentsNumberEnds.begin(), contentsNumberEnds.end(),
                           [&](float x1) { return std::fabs(x1 - piece.box.x1) <= ContentsNumberAlign; });
    };
    // A row that opens with a section's number and ends in such a number,
    // and holds no other (two columns of contents side by side), is one
    // entry: "1  The Valley ... 1". A running header over an index ends
    // where the index's numbers end too, but opens with words.
    std::vector<bool> contentsRow(rows.size(), false);
    auto leftToRightEntry = [&](const std::vector<std::size_t>& row) {
        return OpensWithSectionNumber(pieces[row.front()].glyphs) && endsAContentsRow(pieces[row.back()]) &&
               std::none_of(row.begin(), row.end() - 1, [&](std::size_t i) { return endsAContentsRow(pieces[i]); });
    };
    // Drawn right to left: the page number and its leader at the left end,
    // the section's number at the right.
    auto rightToLeftEntry = [&](const std::vector<std::size_t>& row) {
        const bool numberAndLeader =
            StartsWithNumberAndLeader(pieces[row[0]].glyphs) ||
            (row.size() > 2 && IsPageNumberText(pieces[row[0]].glyphs) && StartsWithLeader(pieces[row[1]].glyphs));
        return IsSectionNumber(pieces[row.back()].glyphs) && numberAndLeader;
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
        contentsRow[r] = rows[r].size() > 1 && (leftToRightEntry(rows[r]) || rightToLeftEntry(rows[r]));

    // Each row's pieces make one line, or several where a gutter runs
    // between them.
    std::vector<std::vector<const Piece*>> parts;
    std::vector<std::size_t> partRow; // the row each part stands in
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::size_t>& row = rows[r];
        parts.push_back({&pieces[row.front()]});
        partRow.push_back(r);
        float right = pieces[row.front()].box.x1;
        for (std::size_t k = 1; k < row.size(); ++k) {
            const Piece& before = *parts.back().back();
            const Piece& piece = pieces[row[k]];
            // A heading beside a column of smaller text is parted from it by
            // a gutter as wide as that text's: the smaller size measures it.
            const float size = std::min(sizes[row[k - 1]], sizes[row[k]]);
            const float gap = piece.box.x0 - right;
            const bool label = parts.back().size() == 1 && IsListLabel(Trimmed(before.glyphs)) &&
                               gap < LabelGapEms * std::max(sizes[row[k - 1]], sizes[row[k]]) &&
                               !EndsWithItsColumn(pieces, rows, r, before);
            const bool endLabel = k + 1 == row.size() && IsEndLabel(piece.glyphs);
            // A bold number at the row's start and the title after it are
            // one heading, though a white band seems to run between them
            // (down from the heading above to the paragraph's indent).
            const bool prominent = bold[row[0]] || sizes[row[0]] > LargerThanUsual * usualSize;
            const bool numbered = k == 1 && prominent && IsSectionLabel(before.glyphs) &&
                                  sizes[row[0]] >= sizes[row[1]] && gap < SectionNumberGapEms * size &&
                                  !EndsWithItsColumn(pieces, rows, r, before);
            // A listing's line number, small in the margin, and its code.
            const bool lineNumber = k == 1 && sizes[row[0]] <= LineNumberShare * sizes[row[1]] &&
                                    IsWholeNumber(before.glyphs) && IsMonospace(piece.glyphs.front().style);
            const bool joined = gap < GutterGap * size || label || endLabel || numbered || lineNumber ||
                                contentsRow[r] || Bridged(before, piece, codeGaps) ||
                                !bands.IsGutter(r, right, piece.box.x0, size);
            if (joined) {
                parts.back().push_back(&piece);
                right = std::max(right, piece.box.x1);
            } else {
                parts.push_back({&piece});
                partRow.push_back(r);
                right = piece.box.x1;
            }
        }
    }

    std::vector<VisualLine> lines;
    lines.reserve(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::vector<const Piece*>& part = parts[p];
        VisualLine& line = lines.emplace_back();
        line.box = part.front()->box;
        float right = 0;
        for (const Piece* piece : part) {
            // Pieces that the extraction split at a visible gap get the space
            // the reader sees there; touching pieces (a subscript) get none.
            if (!line.glyphs.empty()) {
                bool dummy = false;
                const float size = DominantSize(piece->glyphs, dummy);
                if (piece->box.x0 - right > PieceSpaceShare * size)
                    line.glyphs.push_back(Glyph{U' ', line.glyphs.back().style, right, piece->box.x0, nullptr});
            }
            line.glyphs.insert(line.glyphs.end(), piece->glyphs.begin(), piece->glyphs.end());
            right = std::max(right, piece->box.x1);
            line.box = Union(line.box, piece->box);
        }
        FinishLine(line);
        line.endLabel = part.size() > 1 && IsEndLabel(part.back()->glyphs);
        line.leader = line.leader || (contentsRow[partRow[p]] && part.size() > 1);
    }
    MarkTables(lines, partRow, rows.size());
    return lines;
}

// True when every character of the piece is set in a light colour.
bool IsLightPiece(const Piece& piece)
{
    return std::all_of(piece.glyphs.begin(), piece.glyphs.end(),
                       [](const Glyph& g) { return IsBlank(g.c) || IsLight(g.style); });
}

} // namespace

std::vector<VisualLine> ExtractLines(const TextPage& page, bool codeGaps)
{
    std::vector<Piece> pieces;
    std::vector<VisualLine> offFlow;
    CutPieces(page, codeGaps, pieces, offFlow);
    // Light text (a watermark across the page) makes lines of its own: it
    // never joins the rows of the text it is drawn over, nor parts them.
    const auto firstLight =
        std::stable_partition(pieces.begin(), pieces.end(), [](const Piece& piece) { return !IsLightPiece(piece); });
    std::vector<Piece> light(std::make_move_iterator(firstLight), std::make_move_iterator(pieces.end()));
    pieces.erase(firstLight, pieces.end());
    std::vector<VisualLine> lines = AssembleLines(pieces, page.pageBox, codeGaps);
    for (VisualLine& line : AssembleLines(light, page.pageBox, codeGaps)) {
        line.table = TablePlace{};
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end(),
              [](const VisualLine& a, const VisualLine& b) { return a.box.y0 + a.box.y1 < b.box.y0 + b.box.y1; });
    for (VisualLine& line : offFlow) {
        FinishLine(line);
        lines.push_back(std::move(line));
    }
    // A line of leader dots alone has no text left once they are taken off.
    std::erase_if(lines, [](const VisualLine& line) { return line.glyphs.empty(); });
    return lines;
}

} // namespace folvara::layout
