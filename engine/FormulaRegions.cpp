// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/FormulaRegions.h"

#include "model/Geometry.h"
#include "model/InlinePicture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

namespace engine
{

namespace
{

using folvara::model::InlinePictureAxisEm;
using folvara::model::InlinePictureHalfEm;

// Share of a line's characters set in maths fonts (or without meaning) that
// makes it a formula on its own, and the smaller share that does when the
// line is centred or numbered.
constexpr float MathsShareOfAFormula = 0.5f;
constexpr float MathsShareOfANumberedFormula = 0.25f;
// A line is centred when its middle is this share of the text's width from
// the text's middle.
constexpr float CentreTolerance = 0.08f;
// Lines of at least this many characters show where the text runs.
constexpr std::size_t CharactersOfABodyLine = 30;
// A line of fewer characters than this that is no formula may be a part of
// one; a longer one is text.
constexpr std::size_t CharactersOfARowOfText = 8;
// An equation number stands at least this many ems apart from its formula
// and holds at most this many characters between its brackets.
constexpr float NumberGapEm = 1.5f;
constexpr std::size_t LongestNumber = 8;
// Lines of one formula (a fraction's numerator and denominator, a sum's
// limits) are at most this many ems apart.
constexpr float FormulaLineGapEm = 0.9f;
// Parts of one formula side by side (a fraction and what stands left of
// it) are at most this many ems apart.
constexpr float FormulaPartGapEm = 2.0f;
// A formula shares a row with a line of text when they overlap by more
// than this share of the text's height (a sum's lower limit may reach a
// little into the line below).
constexpr float RowOverlapShare = 0.3f;
// Room left around a formula's glyphs for its rules and accents, in ems.
constexpr float FormulaMarginEm = 0.25f;
// Where the glyph boxes MuPDF gives end below the baseline, in ems.
constexpr float GlyphBoxDropEm = 0.22f;
// The size taken for text without a style.
constexpr float UnknownTextSize = 10.0f;

// Font names (after the subset prefix), in capitals, that mark maths fonts.
constexpr std::string_view MathsFontMarks[] = {
    "CMMI",  "CMSY", "CMEX", "CMBSY", "MSAM", "MSBM", "EUFM", "EUSM", "EUEX", "RSFS", "MATH",   "STIX",
    "ESINT", "WASY", "TXSY", "TXMI",  "TXEX", "PXSY", "PXMI", "PXEX", "MTMI", "MTSY", "SYMBOL",
};
// A variable is set as a word of at most this many italic letters ("x",
// "dx"); longer italic words are emphasis.
constexpr std::size_t LongestVariable = 2;

bool IsMathsFont(const TextStyle* style)
{
    if (!style)
        return false;
    std::string name = style->fontName.substr(style->fontName.find('+') + 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(MathsFontMarks), std::end(MathsFontMarks),
                       [&](std::string_view mark) { return name.find(mark) != std::string::npos; });
}

bool IsMathsSymbol(std::int32_t c)
{
    return (c >= 0x2200 && c <= 0x22FF) || (c >= 0x27C0 && c <= 0x27EF) || (c >= 0x2980 && c <= 0x2AFF) ||
           (c >= 0x1D400 && c <= 0x1D7FF) || (c >= 0x2190 && c <= 0x21FF) || c == 0x00B1 || c == 0x00D7 || c == 0x00F7;
}

// Characters that are maths only beside a true maths glyph: the signs of
// plain arithmetic, which a line of code or prose has too.
bool IsArithmeticSign(std::int32_t c)
{
    return c == '=' || c == '+' || c == '<' || c == '>' || c == '/';
}

bool IsItalic(const TextStyle* style)
{
    if (!style)
        return false;
    return style->faceItalic || style->fontName.find("Italic") != std::string::npos ||
           style->fontName.find("Oblique") != std::string::npos;
}

bool IsLetter(std::int32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x0391 && c <= 0x03C9);
}

// Blanks and dots say nothing about a line: a contents page's leader dots
// may be set in a maths font.
bool IsIgnored(std::int32_t c)
{
    return c == ' ' || c == '.' || c == 0x00B7 || c == 0x2026 || c == 0x22C5;
}

struct Glyph {
    const TextChar* ch;
    const TextStyle* style;
    bool maths;   // set in a maths font, without meaning, or a maths symbol
    bool partner; // maths beside a maths glyph: an arithmetic sign or an italic variable
};

// The letters of the span's words of at most LongestVariable letters.
std::vector<bool> ShortWords(const TextSpan& span)
{
    std::vector<bool> shortWord(span.chars.size(), false);
    for (std::size_t i = 0; i < span.chars.size();) {
        if (!IsLetter(span.chars[i].c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < span.chars.size() && IsLetter(span.chars[end].c))
            ++end;
        if (end - i <= LongestVariable)
            std::fill(shortWord.begin() + static_cast<std::ptrdiff_t>(i),
                      shortWord.begin() + static_cast<std::ptrdiff_t>(end), true);
        i = end;
    }
    return shortWord;
}

std::vector<Glyph> Glyphs(const TextLine& line)
{
    std::vector<Glyph> glyphs;
    for (const TextSpan& span : line.spans) {
        const bool mathsFont = IsMathsFont(span.style);
        const bool italic = IsItalic(span.style);
        const std::vector<bool> shortWord = italic ? ShortWords(span) : std::vector<bool>{};
        for (std::size_t i = 0; i < span.chars.size(); ++i) {
            const TextChar& ch = span.chars[i];
            if (IsIgnored(ch.c))
                continue;
            const bool maths = mathsFont || HasNoMeaning(ch.c) || IsMathsSymbol(ch.c);
            const bool partner = !maths && (IsArithmeticSign(ch.c) || (italic && shortWord[i]));
            glyphs.push_back(Glyph{&ch, span.style, maths, partner});
        }
    }
    return glyphs;
}

// How many glyphs at the end of the line are its equation number "(n)",
// standing apart from the formula; 0 when it has none.
std::size_t NumberLength(const std::vector<Glyph>& glyphs, float size)
{
    if (glyphs.size() < 3 || glyphs.back().ch->c != ')')
        return 0;
    for (std::size_t open = glyphs.size() - 1; open-- > 0 && glyphs.size() - open <= LongestNumber + 2;) {
        if (glyphs[open].ch->c != '(')
            continue;
        if (open == 0)
            return 0; // the number alone is no formula
        const float gap = glyphs[open].ch->box.x0 - glyphs[open - 1].ch->box.x1;
        return gap >= NumberGapEm * size ? glyphs.size() - open : 0;
    }
    return 0;
}

// A line that is nothing but "(n)".
bool IsNumberAlone(const std::vector<Glyph>& glyphs)
{
    return glyphs.size() >= 3 && glyphs.size() <= LongestNumber + 2 && glyphs.front().ch->c == '(' &&
           glyphs.back().ch->c == ')';
}

struct TextBounds {
    float left = 0, right = 0;
};

TextBounds BodyBounds(const TextPage& page)
{
    TextBounds bounds{page.pageBox.x1, page.pageBox.x0};
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            std::size_t count = 0;
            for (const TextSpan& span : line.spans)
                count += span.chars.size();
            if (count < CharactersOfABodyLine)
                continue;
            bounds.left = std::min(bounds.left, line.box.x0);
            bounds.right = std::max(bounds.right, line.box.x1);
        }
    if (bounds.left >= bounds.right)
        return TextBounds{page.pageBox.x0, page.pageBox.x1};
    return bounds;
}

// The columns of the page's text, left to right: the spans that body lines
// narrower than this share of the text's width cover. Wider lines (a title,
// an abstract across the columns) say nothing about columns.
constexpr float ColumnLineShare = 0.6f;

std::vector<TextBounds> TextColumns(const TextPage& page, const TextBounds& body)
{
    std::vector<TextBounds> spans;
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            std::size_t count = 0;
            for (const TextSpan& span : line.spans)
                count += span.chars.size();
            if (count >= CharactersOfABodyLine &&
                line.box.x1 - line.box.x0 <= ColumnLineShare * (body.right - body.left))
                spans.push_back(TextBounds{line.box.x0, line.box.x1});
        }
    std::sort(spans.begin(), spans.end(), [](const TextBounds& a, const TextBounds& b) { return a.left < b.left; });
    std::vector<TextBounds> columns;
    for (const TextBounds& span : spans)
        if (!columns.empty() && span.left <= columns.back().right)
            columns.back().right = std::max(columns.back().right, span.right);
        else
            columns.push_back(span);
    if (columns.size() < 2)
        return {body};
    return columns;
}

// The column a box stands in: the one its middle falls in, else the whole
// text's width.
TextBounds ColumnOf(const std::vector<TextBounds>& columns, const TextBounds& body, const Rect& box)
{
    const float middle = (box.x0 + box.x1) / 2;
    for (const TextBounds& column : columns)
        if (middle >= column.left && middle <= column.right)
            return column;
    return body;
}

struct FormulaLine {
    Rect box;
    float size = 0;
    bool formula = false; // else a short line that may be part of one
};

} // namespace

bool MayHoldFormulas(const TextPage& page)
{
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines)
            for (const TextSpan& span : line.spans) {
                if (IsMathsFont(span.style))
                    return true;
                for (const TextChar& ch : span.chars)
                    if (HasNoMeaning(ch.c) || IsMathsSymbol(ch.c))
                        return true;
            }
    return false;
}

bool HasNoMeaning(std::int32_t c)
{
    // Control characters come from fonts whose codes were taken for
    // characters (a Type 3 font's code 127, say).
    return c == 0xFFFD || c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xF0000 && c <= 0x10FFFF);
}

std::vector<Rect> FindDisplayFormulas(const TextPage& page)
{
    const TextBounds body = BodyBounds(page);
    const std::vector<TextBounds> columns = TextColumns(page, body);
    std::vector<FormulaLine> lines;
    std::vector<Rect> textLines; // lines of text that are no formula and no equation number
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            std::vector<Glyph> glyphs = Glyphs(line);
            if (glyphs.empty())
                continue;
            float size = 0;
            for (const Glyph& glyph : glyphs)
                size = std::max(size, glyph.style ? glyph.style->size : 0.0f);
            const std::size_t number = NumberLength(glyphs, size);
            if (IsNumberAlone(glyphs))
                continue;
            glyphs.resize(glyphs.size() - number);
            // Signs and italic variables count only in a line that has a
            // maths glyph: a formula set in a text font ("x = -b ± ...").
            std::size_t maths = 0, partners = 0;
            Rect box = glyphs.front().ch->box;
            for (const Glyph& glyph : glyphs) {
                maths += glyph.maths;
                partners += glyph.partner;
                box = Union(box, glyph.ch->box);
            }
            if (maths > 0)
                maths += partners;
            const float share = float(maths) / float(glyphs.size());
            // Centred in its column, on a page of two columns.
            const TextBounds column = ColumnOf(columns, body, box);
            const float middle = (column.left + column.right) / 2, width = column.right - column.left;
            const bool centred = std::fabs((box.x0 + box.x1) / 2 - middle) <= CentreTolerance * width &&
                                 box.x1 - box.x0 < (1 - 2 * CentreTolerance) * width;
            if (maths > 0 &&
                (share >= MathsShareOfAFormula || (share >= MathsShareOfANumberedFormula && (centred || number > 0))))
                lines.push_back(FormulaLine{box, size, true});
            else if (glyphs.size() < CharactersOfARowOfText)
                lines.push_back(FormulaLine{box, size, false});
            else
                textLines.push_back(line.box);
        }
    // A formula stands in a row of its own: glyphs that share a row with
    // text are inline maths, such as an integral sign that its line's text
    // was split around. The text of the next column shares no row with it.
    std::erase_if(lines, [&](const FormulaLine& line) {
        const TextBounds column = ColumnOf(columns, body, line.box);
        return std::any_of(textLines.begin(), textLines.end(), [&](const Rect& text) {
            const float overlap = std::min(text.y1, line.box.y1) - std::max(text.y0, line.box.y0);
            const float middle = (text.x0 + text.x1) / 2;
            return overlap > RowOverlapShare * (text.y1 - text.y0) && middle >= column.left && middle <= column.right;
        });
    });
    // The lines of one formula: side by side or stacked, close together. A
    // short line (a sum's limit, a denominator) joins a formula, but makes
    // none on its own.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = 0; j < lines.size(); ++j) {
            if (i == j || !(lines[i].formula || lines[j].formula))
                continue;
            const float em = std::max(lines[i].size, lines[j].size);
            const Rect& a = lines[i].box;
            const Rect& b = lines[j].box;
            const float across = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
            const float down = std::max(a.y0, b.y0) - std::min(a.y1, b.y1);
            if (across <= FormulaPartGapEm * em && down <= FormulaLineGapEm * em) {
                lines[i] = FormulaLine{Union(a, b), em, true};
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
                i = 0;
                j = 0;
            }
        }
    std::erase_if(lines, [](const FormulaLine& line) { return !line.formula; });
    // Rules and accents reach a little beyond the glyphs.
    std::vector<Rect> boxes;
    for (const FormulaLine& formula : lines) {
        const float margin = FormulaMarginEm * std::max(formula.size, 1.0f);
        boxes.push_back(
            Rect{formula.box.x0 - margin, formula.box.y0 - margin, formula.box.x1 + margin, formula.box.y1 + margin});
    }
    std::sort(boxes.begin(), boxes.end(), ComesBefore);
    return boxes;
}

std::optional<EquationNumber> FindEquationNumber(const TextPage& page, const Rect& formula)
{
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            const float middle = (line.box.y0 + line.box.y1) / 2;
            if (middle < formula.y0 || middle > formula.y1 || line.box.x1 <= formula.x1)
                continue;
            // The characters right of the formula, blanks left out.
            std::u32string number;
            const TextChar* open = nullptr;
            const TextSpan* openSpan = nullptr;
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars) {
                    if (ch.box.x0 < formula.x1 || ch.c == ' ')
                        continue;
                    if (!open) {
                        open = &ch;
                        openSpan = &span;
                    }
                    // The number ends at its bracket: the next column's text may follow.
                    if (number.empty() || number.back() != U')')
                        number += static_cast<char32_t>(ch.c);
                }
            if (!open || number.size() < 3 || number.size() > LongestNumber + 2 || number.front() != U'(' ||
                number.back() != U')')
                continue;
            const float em = openSpan->style ? std::max(openSpan->style->size, 1.0f) : UnknownTextSize;
            const float baseline = open->box.y1 - GlyphBoxDropEm * em;
            return EquationNumber{open->box, em, baseline - InlinePictureAxisEm * em};
        }
    return std::nullopt;
}

Rect BandAroundInk(const GlyphRun& run, const Rect& ink)
{
    if (ink.x1 <= ink.x0 || ink.y1 <= ink.y0)
        return run.band;
    const float axis = (run.band.y0 + run.band.y1) / 2;
    const float half = std::max({(run.band.y1 - run.band.y0) / 2, axis - ink.y0, ink.y1 - axis});
    return Rect{std::min(run.band.x0, ink.x0), axis - half, std::max(run.band.x1, ink.x1), axis + half};
}

std::vector<GlyphRun> FindGlyphsWithoutMeaning(const TextPage& page)
{
    std::vector<GlyphRun> runs;
    for (std::size_t b = 0; b < page.blocks.size(); ++b)
        for (std::size_t l = 0; l < page.blocks[b].lines.size(); ++l) {
            const auto& spans = page.blocks[b].lines[l].spans;
            // The glyphs without meaning may have boxes of any height (a
            // Type 3 font's box); the line's other text shows where its
            // baseline is and how large its text is.
            float bottom = 0, textSize = 0;
            for (const TextSpan& span : spans)
                for (const TextChar& ch : span.chars)
                    if (!HasNoMeaning(ch.c) && ch.c != ' ') {
                        bottom = std::max(bottom, ch.box.y1);
                        textSize = std::max(textSize, span.style ? span.style->size : 0.0f);
                    }
            for (std::size_t s = 0; s < spans.size(); ++s) {
                const auto& chars = spans[s].chars;
                for (std::size_t i = 0; i < chars.size();) {
                    if (!HasNoMeaning(chars[i].c)) {
                        ++i;
                        continue;
                    }
                    GlyphRun run{b, l, s, i, 0, chars[i].box, chars[i].box};
                    while (i < chars.size() && HasNoMeaning(chars[i].c)) {
                        run.glyphs = Union(run.glyphs, chars[i].box);
                        ++run.count;
                        ++i;
                    }
                    const bool alone = textSize <= 0;
                    run.em = spans[s].style ? std::max(spans[s].style->size, 1.0f) : UnknownTextSize;
                    const float size = alone ? run.em : textSize;
                    // The band is centred on the axis above the baseline the
                    // line's text stands on.
                    const float baseline = (alone ? run.glyphs.y1 : bottom) - GlyphBoxDropEm * size;
                    const float axis = baseline - InlinePictureAxisEm * run.em;
                    const float half = InlinePictureHalfEm * std::max(size, run.em);
                    run.band = Rect{run.glyphs.x0, axis - half, run.glyphs.x1, axis + half};
                    runs.push_back(run);
                }
            }
        }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

} // namespace engine
