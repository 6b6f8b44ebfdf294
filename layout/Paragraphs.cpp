// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Paragraphs.h"

#include "layout/Characters.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{
namespace
{

// Blanks rebuilt in one gap of a code line at most, against absurd positions.
constexpr long MaxCodeGap = 200;
// Blanks rebuilt in all the gaps of one code line at most: a line of many
// far-apart glyphs would otherwise grow by MaxCodeGap per glyph. Past it, a
// gap keeps one blank.
constexpr long MostCodeLineBlanks = 400;

// The letters right before the end of the paragraph's text, up to a blank.
std::u32string TrailingLetters(const FlowParagraph& paragraph, std::size_t skip)
{
    std::u32string letters;
    for (auto piece = paragraph.pieces.rbegin(); piece != paragraph.pieces.rend(); ++piece) {
        const std::u32string& text = piece->text;
        for (std::size_t i = text.size(); i > 0; --i) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (!IsLetter(text[i - 1])) {
                std::reverse(letters.begin(), letters.end());
                return letters;
            }
            letters += text[i - 1];
        }
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

std::u32string LeadingLetters(const VisualLine& line)
{
    std::u32string letters;
    for (const Glyph& g : line.glyphs) {
        if (!IsLetter(g.c))
            break;
        letters += g.c;
    }
    return letters;
}

bool SameLink(const std::shared_ptr<const folvara::model::LinkTarget>& a,
              const std::shared_ptr<const folvara::model::LinkTarget>& b)
{
    return a == b || (a && b && *a == *b);
}

// Appends one character, merging runs of one style and link.
void AppendChar(FlowParagraph& paragraph, char32_t c, const TextStyle* style,
                const std::shared_ptr<const folvara::model::LinkTarget>& link)
{
    if (paragraph.pieces.empty() || paragraph.pieces.back().pageNumber != 0 || paragraph.pieces.back().style != style ||
        !SameLink(paragraph.pieces.back().link, link))
        paragraph.pieces.push_back(FlowPiece{style, {}, 0, link});
    paragraph.pieces.back().text += c;
}

} // namespace

float FirstWordWidth(const VisualLine& line)
{
    float x0 = 0, x1 = 0;
    bool any = false;
    for (const Glyph& g : line.glyphs) {
        if (IsBlank(g.c)) {
            if (any)
                break;
            continue;
        }
        x0 = any ? std::min(x0, g.x0) : g.x0;
        x1 = any ? std::max(x1, g.x1) : g.x1;
        any = true;
    }
    return any ? x1 - x0 : 0;
}

FlowPiece* LastTextPiece(FlowParagraph& paragraph)
{
    for (auto piece = paragraph.pieces.rbegin(); piece != paragraph.pieces.rend(); ++piece)
        if (!piece->text.empty())
            return &*piece;
    return nullptr;
}

void JoinLines(FlowParagraph& paragraph, const VisualLine& next, const Vocabulary& vocabulary)
{
    FlowPiece* piece = LastTextPiece(paragraph);
    if (!piece || next.glyphs.empty())
        return;
    std::u32string& text = piece->text;
    const char32_t last = text.back();
    if (last == 0xAD) {
        text.pop_back();
        return;
    }
    if (IsLineEndHyphen(last) && text.size() >= 2 && IsLetter(text[text.size() - 2]) && IsLetter(next.glyphs[0].c)) {
        if (!vocabulary.KeepsHyphen(TrailingLetters(paragraph, 1), LeadingLetters(next)))
            text.pop_back();
        if (text.empty())
            paragraph.pieces.erase(paragraph.pieces.begin() + (piece - paragraph.pieces.data()));
        return;
    }
    // A line broken after the hyphen inside a name or a number
    // (".cache-" "<version>", "1996-" "2019") goes on with no space; a dash
    // set apart by a space before it is punctuation.
    if (IsLineEndHyphen(last) && text.size() >= 2 && !IsBlank(text[text.size() - 2]) && !IsBlank(next.glyphs[0].c))
        return;
    // Chinese and Japanese lines join with nothing between them.
    if (IsCjk(last) && IsCjk(next.glyphs[0].c))
        return;
    if (!IsBlank(last) && !IsBlank(next.glyphs[0].c))
        text += U' ';
}

bool IsMonospace(const Glyph& g)
{
    return g.style && g.style->family == FontFamily::Monospace;
}

void AppendText(FlowParagraph& paragraph, const VisualLine& line)
{
    std::size_t begin = 0, end = line.glyphs.size();
    while (begin < end && IsBlank(line.glyphs[begin].c))
        ++begin;
    while (end > begin && IsBlank(line.glyphs[end - 1].c))
        --end;
    for (std::size_t i = begin; i < end; ++i) {
        const Glyph& g = line.glyphs[i];
        if (g.c == 0xAD && i + 1 < end)
            continue;
        AppendChar(paragraph, g.c, g.style, g.link);
    }
}

float CharacterAdvance(const VisualLine& line)
{
    std::vector<float> widths;
    for (const Glyph& g : line.glyphs)
        if (!IsBlank(g.c) && g.x1 > g.x0)
            widths.push_back(g.x1 - g.x0);
    if (widths.empty())
        return 0.6f * std::max(line.size, 1.0f);
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

long ColumnsIn(float width, float advance)
{
    return std::clamp(std::lround(width / advance), 0L, MaxCodeGap);
}

void AppendCodeText(FlowParagraph& paragraph, const VisualLine& line, float advance)
{
    const Glyph* before = nullptr;
    bool blankBetween = false;
    long blanksLeft = MostCodeLineBlanks;
    for (const Glyph& g : line.glyphs) {
        if (IsBlank(g.c)) {
            blankBetween = before != nullptr;
            continue;
        }
        if (before) {
            long spaces = ColumnsIn(g.x0 - before->x1, advance);
            if (spaces == 0 && blankBetween)
                spaces = 1;
            spaces = spaces > 0 ? std::max(1L, std::min(spaces, blanksLeft)) : 0;
            blanksLeft -= spaces;
            const auto link = SameLink(before->link, g.link) ? g.link : nullptr;
            for (long i = 0; i < spaces; ++i)
                AppendChar(paragraph, U' ', before->style, link);
        }
        AppendChar(paragraph, g.c, g.style, g.link);
        before = &g;
        blankBetween = false;
    }
}

} // namespace folvara::layout
