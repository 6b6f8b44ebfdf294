// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/FigurePictures.h"

#include "engine/FigureRegions.h"
#include "engine/FormulaRegions.h"
#include "engine/GlyphInk.h"
#include "engine/RegionPicture.h"
#include "model/Geometry.h"
#include "model/InlinePicture.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Drawings keep the size they have on the page relative to its width, on a
// screen this wide (pixels).
constexpr float ScreenWidth = 1264;
// Formulas are drawn with this many pixels to an em of their text: about
// the size of a reader's text on its screen.
constexpr float FormulaPixelsPerEm = 36;
// The blank between a formula and its number, in ems.
constexpr float BlankWidthEm = 0.3f;
// Room around a drawing (page units), so that its outer lines are whole.
constexpr float DrawingMargin = 2;
// Room around a glyph's ink (page units), so that its antialiased edge stays.
constexpr float InkMargin = 0.5f;

bool CentreInside(const Rect& box, const Rect& region)
{
    const float x = (box.x0 + box.x1) / 2, y = (box.y0 + box.y1) / 2;
    return x >= region.x0 && x <= region.x1 && y >= region.y0 && y <= region.y1;
}

bool InAny(const Rect& box, const std::vector<Rect>& regions)
{
    return std::any_of(regions.begin(), regions.end(), [&](const Rect& region) { return CentreInside(box, region); });
}

// The box of what is left of each span, line and block; empty ones go.
void Tidy(TextPage& text)
{
    for (TextBlock& block : text.blocks) {
        for (TextLine& line : block.lines) {
            std::erase_if(line.spans, [](const TextSpan& span) { return span.chars.empty(); });
            for (TextSpan& span : line.spans) {
                span.box = span.chars.front().box;
                for (const TextChar& ch : span.chars)
                    span.box = Union(span.box, ch.box);
            }
            if (!line.spans.empty()) {
                line.box = line.spans.front().box;
                for (const TextSpan& span : line.spans)
                    line.box = Union(line.box, span.box);
            }
        }
        std::erase_if(block.lines, [](const TextLine& line) { return line.spans.empty(); });
        if (!block.lines.empty()) {
            block.box = block.lines.front().box;
            for (const TextLine& line : block.lines)
                block.box = Union(block.box, line.box);
        }
    }
    std::erase_if(text.blocks, [](const TextBlock& block) { return block.lines.empty(); });
}

// Takes out the characters inside the regions. For drawings only lines
// that stand inside one lose them: a line of text that runs past a drawing
// (its middle outside) stays whole.
void RemoveTextInside(TextPage& text, const std::vector<Rect>& regions, bool wholeLinesOnly)
{
    for (TextBlock& block : text.blocks)
        for (TextLine& line : block.lines) {
            if (wholeLinesOnly && !InAny(line.box, regions))
                continue;
            for (TextSpan& span : line.spans)
                std::erase_if(span.chars, [&](const TextChar& ch) { return InAny(ch.box, regions); });
        }
}

Rect Widened(const Rect& r, float margin)
{
    return Rect{r.x0 - margin, r.y0 - margin, r.x1 + margin, r.y1 + margin};
}

// The region rounded out to whole units, as picture boxes are.
Rect WholeUnits(const Rect& r)
{
    return Rect{std::floor(r.x0), std::floor(r.y0), std::ceil(r.x1), std::ceil(r.y1)};
}

// A display formula drawn as a picture that goes into its number's line.
struct NumberedFormula {
    Rect open; // the box of the number's opening bracket
    Rect formula;
    char32_t picture;
};

// Puts the formula's picture and a blank before its number's bracket.
void PutBeforeNumber(TextPage& text, const NumberedFormula& formula)
{
    for (TextBlock& block : text.blocks)
        for (TextLine& line : block.lines)
            for (TextSpan& span : line.spans)
                for (auto ch = span.chars.begin(); ch != span.chars.end(); ++ch)
                    if (ch->c == '(' && ch->box.x0 == formula.open.x0 && ch->box.y0 == formula.open.y0) {
                        // The layout sees one line of text: the picture
                        // stands just left of the number, as high as it.
                        const Rect& open = ch->box;
                        const float blankWidth = BlankWidthEm * (open.y1 - open.y0);
                        const float width = formula.formula.x1 - formula.formula.x0;
                        const Rect blank{open.x0 - blankWidth, open.y0, open.x0, open.y1};
                        const Rect picture{blank.x0 - width, open.y0, blank.x0, open.y1};
                        span.chars.insert(
                            ch, {TextChar{static_cast<std::int32_t>(formula.picture), picture}, TextChar{' ', blank}});
                        return;
                    }
}

} // namespace

void DrawFigurePictures(fz_context* ctx, fz_display_list* list, fz_rect bounds, folvara::model::PageSink& sink,
                        PngEffort effort, bool blockPictures, TextPage& text, std::vector<PageImage>& images,
                        fz_cookie* cookie)
{
    bool changed = false;
    const bool formulas = MayHoldFormulas(text);
    std::vector<NumberedFormula> numbered;
    if (blockPictures) {
        std::vector<DrawingMark> marks;
        std::string error;
        if (!CollectDrawingMarks(ctx, list, bounds, marks, &error, cookie))
            fz_warn(ctx, "cannot look for drawings: %s", error.c_str());
        std::vector<Rect> figures = FindFigureRegions(marks, text);
        for (Rect& figure : figures)
            figure = Widened(figure, DrawingMargin);
        std::vector<Rect> displays = formulas ? FindDisplayFormulas(text) : std::vector<Rect>();
        // A formula inside a drawing is part of the drawing.
        std::erase_if(displays, [&](const Rect& formula) { return InAny(formula, figures); });
        const float pageWidth = std::max(bounds.x1 - bounds.x0, 1.0f);
        // A picture captured inside a drawing is drawn with it.
        std::erase_if(images, [&](const PageImage& image) { return InAny(image.box, figures); });
        // Returns whether the region is now a picture or its text should
        // go all the same (it would stand in the flow as scattered labels
        // or symbols).
        const auto draw = [&](const Rect& region, float scale) {
            if (cookie && cookie->abort)
                return false;
            const std::int32_t number = DrawRegion(ctx, list, region, scale, effort, sink, cookie);
            if (number > 0)
                images.push_back(PageImage{WholeUnits(region), number});
            return true;
        };
        std::vector<Rect> drawnFigures, drawnFormulas;
        for (const Rect& figure : figures)
            if (draw(figure, ScreenWidth / pageWidth))
                drawnFigures.push_back(figure);
        for (const Rect& formula : displays) {
            // A numbered formula stands inside its number's line, right
            // before the number, as a picture centred on that line.
            if (const std::optional<EquationNumber> number = FindEquationNumber(text, formula)) {
                if (cookie && cookie->abort)
                    continue;
                const float half = std::max(number->axis - formula.y0, formula.y1 - number->axis);
                const Rect band{formula.x0, number->axis - half, formula.x1, number->axis + half};
                const char32_t picture = folvara::model::InlinePictureChar(
                    DrawRegion(ctx, list, band, folvara::model::InlinePicturePixelsPerEm / number->em, effort, sink,
                               cookie, &formula));
                if (picture != 0)
                    numbered.push_back(NumberedFormula{number->open, formula, picture});
                drawnFormulas.push_back(formula);
                continue;
            }
            float size = 0;
            for (const TextBlock& block : text.blocks)
                for (const TextLine& line : block.lines)
                    for (const TextSpan& span : line.spans)
                        if (span.style && CentreInside(span.box, formula))
                            size = std::max(size, span.style->size);
            if (draw(formula, FormulaPixelsPerEm / std::max(size, 1.0f)))
                drawnFormulas.push_back(formula);
        }
        RemoveTextInside(text, drawnFigures, true);
        RemoveTextInside(text, drawnFormulas, false);
        changed = !drawnFigures.empty() || !drawnFormulas.empty();
    }
    std::vector<GlyphRun> runs = formulas ? FindGlyphsWithoutMeaning(text) : std::vector<GlyphRun>();
    // What each run's picture shows: its own glyphs' ink, not the letters of
    // the lines above and below that its band reaches.
    std::vector<Rect> shown;
    for (const GlyphRun& run : runs)
        shown.push_back(run.glyphs);
    if (blockPictures && !runs.empty()) {
        // A tall glyph reaches beyond the line's band: the band grows to
        // hold its ink.
        const std::vector<Rect> inks = GlyphInk(ctx, list, bounds, shown, cookie, &HasNoMeaning);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            runs[i].band = BandAroundInk(runs[i], inks[i]);
            if (inks[i].x1 > inks[i].x0 && inks[i].y1 > inks[i].y0)
                shown[i] = Rect{std::min(inks[i].x0, runs[i].glyphs.x0) - InkMargin, inks[i].y0 - InkMargin,
                                std::max(inks[i].x1, runs[i].glyphs.x1) + InkMargin, inks[i].y1 + InkMargin};
        }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const GlyphRun& run = runs[i];
        TextSpan& span = text.blocks[run.block].lines[run.line].spans[run.span];
        const std::int32_t number =
            blockPictures && !(cookie && cookie->abort)
                ? DrawRegion(ctx, list, run.band, folvara::model::InlinePicturePixelsPerEm / run.em, effort, sink,
                             cookie, &shown[i])
                : 0;
        const auto first = span.chars.begin() + static_cast<std::ptrdiff_t>(run.first);
        const char32_t picture = folvara::model::InlinePictureChar(number);
        if (picture != 0) {
            // Within its line where the glyphs stood: the layout sees the
            // line as it was, however tall the picture.
            *first = TextChar{static_cast<std::int32_t>(picture), run.glyphs};
            span.chars.erase(first + 1, first + static_cast<std::ptrdiff_t>(run.count));
        } else {
            span.chars.erase(first, first + static_cast<std::ptrdiff_t>(run.count));
        }
        changed = true;
    }
    // Last: the pictures put into the text are no glyphs without meaning.
    for (const NumberedFormula& formula : numbered)
        PutBeforeNumber(text, formula);
    if (changed)
        Tidy(text);
    std::sort(images.begin(), images.end(),
              [](const PageImage& a, const PageImage& b) { return ComesBefore(a.box, b.box); });
}

} // namespace engine
