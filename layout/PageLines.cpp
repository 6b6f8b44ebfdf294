#include "layout/PageLines.h"

#include "layout/Bidi.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>

namespace folvara::layout
{
namespace
{

// A gap between two letters of one extracted line, in ems, from which on
// they stand in different columns.
constexpr float GutterGap = 0.9f;

bool IsBlank(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == '\t' || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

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

// True when the glyphs begin with a leader (blanks between its dots
// belong to it).
bool StartsWithLeader(const std::vector<Glyph>& glyphs)
{
    int dots = 0;
    for (const Glyph& g : glyphs) {
        if (const int n = LeaderDots(g.c))
            dots += n;
        else if (!IsBlank(g.c))
            break;
    }
    return dots >= LeastLeaderDots;
}

// A page number as tables of contents and indexes print them.
bool IsPageNumberCharacter(char32_t c)
{
    return (c >= '0' && c <= '9') || std::u32string_view(U"ivxlcdmIVXLCDM").find(c) != std::u32string_view::npos;
}

// Takes the leader off a line that ends in leader dots and maybe a page
// number ("Introduction . . . . 5" reads "Introduction 5"): on a page that
// flows, the dots lead nowhere. True when the line had one.
bool DropLeader(std::vector<Glyph>& glyphs)
{
    std::size_t numberStart = glyphs.size();
    while (numberStart > 0 && IsBlank(glyphs[numberStart - 1].c))
        --numberStart;
    const std::size_t numberEnd = numberStart;
    while (numberStart > 0 && numberEnd - numberStart < 8 && IsPageNumberCharacter(glyphs[numberStart - 1].c))
        --numberStart;
    if (numberStart > 0 && IsPageNumberCharacter(glyphs[numberStart - 1].c))
        return false; // a word, not a page number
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

float Height(const Rect& r)
{
    return r.y1 - r.y0;
}

// Two pieces belong to one printed line when they overlap vertically over
// most of the smaller one and stand less than maxGap apart horizontally: a
// subscript, a superscript or another font on the same baseline. Pieces
// farther apart are left alone, since a column gutter must not be bridged.
bool SameLine(const Rect& a, const Rect& b, float maxGap)
{
    const float overlap = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    if (overlap < 0.5f * std::min(Height(a), Height(b)))
        return false;
    const float gap = std::max(a.x0, b.x0) - std::min(a.x1, b.x1);
    return gap < maxGap;
}

float DominantSize(const std::vector<Glyph>& glyphs, bool& bold)
{
    std::map<float, int> counts;
    int letters = 0, boldLetters = 0;
    for (const Glyph& g : glyphs) {
        if (IsBlank(g.c) || !g.style)
            continue;
        ++counts[std::round(g.style->size * 2) / 2];
        ++letters;
        boldLetters += IsBoldStyle(*g.style) ? 1 : 0;
    }
    bold = letters > 0 && boldLetters == letters;
    float best = 0;
    int bestCount = 0;
    for (const auto& [size, count] : counts)
        if (count > bestCount)
            best = size, bestCount = count;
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
                                    g.x0 + step * static_cast<float>(i + 1), g.link});
    }
    glyphs = std::move(letters);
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

std::vector<VisualLine> ExtractLines(const TextPage& page, bool codeGaps)
{
    std::vector<Piece> pieces;
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines) {
            // The extraction may run one line on over a narrow column gutter:
            // a gap of about an em between two letters cuts it there.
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
                    const Glyph glyph{static_cast<char32_t>(ch.c), span.style, ch.box.x0, ch.box.x1, link};
                    const bool blank = IsBlank(glyph.c);
                    const bool codeGap = codeGaps && OnCharacterGrid(last, glyph);
                    if (!blank && visible && span.style && glyph.x0 - lastX1 > GutterGap * span.style->size && !codeGap)
                        flush();
                    if (blank && piece.glyphs.empty())
                        continue;
                    piece.glyphs.push_back(glyph);
                    if (blank)
                        continue; // blanks at the piece's end are cut off: they do not widen it
                    const Rect box = ch.box;
                    piece.box = !visible ? box
                                         : Rect{std::min(piece.box.x0, box.x0), std::min(piece.box.y0, box.y0),
                                                std::max(piece.box.x1, box.x1), std::max(piece.box.y1, box.y1)};
                    visible = true;
                    lastX1 = glyph.x1;
                    last = glyph;
                }
            }
            flush();
        }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.box.x0 < b.box.x0; });

    // Each piece joins the nearest line it continues, left to right.
    std::vector<VisualLine> lines;
    std::vector<std::vector<const Piece*>> parts;
    for (const Piece& piece : pieces) {
        bool dummy = false;
        const float size = std::max(DominantSize(piece.glyphs, dummy), 1.0f);
        std::size_t found = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The columns of a code line stand apart by any number of blanks,
            // and so do an entry and the leader dots that run to its page
            // number.
            const bool code = codeGaps && OnCharacterGrid(parts[i].back()->glyphs.back(), piece.glyphs.front());
            const bool bridged = code || StartsWithLeader(piece.glyphs);
            if (SameLine(lines[i].box, piece.box,
                         bridged ? std::numeric_limits<float>::infinity() : GutterGap * size)) {
                found = i;
                break;
            }
        }
        if (found == lines.size()) {
            lines.emplace_back().box = piece.box;
            parts.emplace_back();
        }
        Rect& box = lines[found].box;
        box = Rect{std::min(box.x0, piece.box.x0), std::min(box.y0, piece.box.y0), std::max(box.x1, piece.box.x1),
                   std::max(box.y1, piece.box.y1)};
        parts[found].push_back(&piece);
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        VisualLine& line = lines[i];
        float right = 0;
        for (const Piece* piece : parts[i]) {
            // Pieces that the extraction split at a visible gap get the space
            // the reader sees there; touching pieces (a subscript) get none.
            if (!line.glyphs.empty()) {
                bool dummy = false;
                const float size = DominantSize(piece->glyphs, dummy);
                if (piece->box.x0 - right > 0.2f * size)
                    line.glyphs.push_back(Glyph{U' ', line.glyphs.back().style, right, piece->box.x0, nullptr});
            }
            line.glyphs.insert(line.glyphs.end(), piece->glyphs.begin(), piece->glyphs.end());
            right = std::max(right, piece->box.x1);
        }
        line.leader = DropLeader(line.glyphs);
        line.size = DominantSize(line.glyphs, line.bold);
        const bool hasRightToLeft = std::any_of(line.glyphs.begin(), line.glyphs.end(),
                                                [](const Glyph& g) { return IsRightToLeftLetter(g.c); });
        if (hasRightToLeft) {
            // Right-to-left text comes in the order the glyphs stand on the
            // page; the bidi algorithm gives back the order it is read in.
            std::stable_sort(line.glyphs.begin(), line.glyphs.end(),
                             [](const Glyph& a, const Glyph& b) { return a.x0 + a.x1 < b.x0 + b.x1; });
            line.rightToLeft = VisualToLogical(line.glyphs);
            UnshapeArabic(line.glyphs);
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const VisualLine& a, const VisualLine& b) { return a.box.y0 + a.box.y1 < b.box.y0 + b.box.y1; });
    return lines;
}

} // namespace folvara::layout
