// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/ReflowLayout.h"

#include "layout/Characters.h"

#include "layout/Captions.h"
#include "layout/Headings.h"
#include "layout/IndentedBlocks.h"
#include "layout/Lists.h"
#include "layout/Paragraphs.h"
#include "layout/Runs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace folvara::layout
{
namespace
{

// Sizes within this share of each other are one size class.
constexpr float SizeTolerance = 0.08f;
// Footnotes are set at most this much larger than the body text.
constexpr float FootnoteScale = 0.9f;
// A line that starts this many ems right of the line before begins a paragraph.
constexpr float IndentEms = 0.7f;
constexpr float MaxIndentEms = 5;
// Lines that start within this many ems of each other stand one under the
// other; lines that end within this many points of each other end at one
// edge.
constexpr float SameStartEms = 0.5f;
constexpr float SameEdgePoints = 1;
// A note in the margin stands at least this many ems off its column's text.
constexpr float MarginNoteGapEms = 0.5f;
// A full line ends within this many ems of its column's end.
constexpr float FullLineSlackEms = 1;
// Steps from line to line within this many points of each other are one;
// a step from one line of text to the next is at least this many ems.
constexpr float StepBin = 0.5f;
constexpr float LeastStepEms = 0.8f;
// A full line spans at least this share of its column.
constexpr float LeastFullShare = 0.5f;
// A centred line stands at least this many ems in from both edges of its
// column; centred lines have their middles within this many ems.
constexpr float CentredMarginEms = 2;
constexpr float SameCentreEms = 0.25f;
// A step down this much larger than the page's usual line pitch is a gap
// between paragraphs.
constexpr float GapFactor = 1.3f;
// The lines of a heading follow each other at least this many times its
// size apart.
constexpr float HeadingLeading = 1.2f;
// Code is told by its fixed-width font only in documents that set most of
// their text in other fonts: in a document typed all in one, the font says
// nothing about code.
constexpr double MostlyMonospace = 0.8;
// The share of a code line's characters set in a fixed-width font (a bullet
// or a sign may come from another font).
constexpr double CodeShare = 0.9;
// The text of a list item stands at most this many ems right of its label.
constexpr float ListHangEms = 4;
// Each level of a nested list stands about this many ems further in.
constexpr float ListLevelEms = 2.5f;
// Centred under a title, a block of at least this many lines (a name over
// a place) is its byline, not a subtitle, even when set in bold.
constexpr std::size_t LeastBylineLines = 2;

// Whether the line of order[i] spans most of its column and ends where the
// line before or after it in its region ends: a full line of justified
// text, wherever a table or a figure wider than the text puts the column's
// edge. (Short lines that end alike are lines of a dialogue.)
bool SharesEdge(const std::vector<OrderedItem>& order, std::size_t i)
{
    const VisualLine& line = *order[i].line;
    if (line.box.x1 - line.box.x0 < LeastFullShare * (order[i].columnX1 - order[i].columnX0))
        return false;
    const auto endsAlike = [&](std::size_t j) {
        const VisualLine* other = order[j].line;
        return other && order[j].region == order[i].region && other->rightToLeft == line.rightToLeft &&
               std::fabs(other->end() - line.end()) <= SameEdgePoints;
    };
    return (i > 0 && endsAlike(i - 1)) || (i + 1 < order.size() && endsAlike(i + 1));
}

// Whether the line of order[i] and the line before or after it in its
// region share their middle but not their start, and both end well short
// of their column's end: lines centred on the page, wherever a line off to
// one side puts the column's edges. (A paragraph's indented first line and
// its short last one may share a middle too, but the first is full.)
bool CentredWithNeighbour(const std::vector<OrderedItem>& order, std::size_t i)
{
    const auto inset = [&](std::size_t k) {
        const VisualLine& line = *order[k].line;
        const float columnEnd = line.rightToLeft ? -order[k].columnX0 : order[k].columnX1;
        return columnEnd - line.end() > CentredMarginEms * line.size;
    };
    if (!inset(i))
        return false;
    const VisualLine& line = *order[i].line;
    const auto centredAlike = [&](std::size_t j) {
        const VisualLine* other = order[j].line;
        if (!other || order[j].region != order[i].region || !inset(j))
            return false;
        const float size = std::max(line.size, other->size);
        return std::fabs((other->box.x0 + other->box.x1) - (line.box.x0 + line.box.x1)) / 2 <= SameCentreEms * size &&
               std::fabs(other->box.x0 - line.box.x0) > SameStartEms * size;
    };
    return (i > 0 && centredAlike(i - 1)) || (i + 1 < order.size() && centredAlike(i + 1));
}

// The step most of steps take (to within StepBin points), so that the
// wide steps of a title block do not count as the page's usual one; the
// middle step where no two are alike, fallback where there are none.
float UsualStep(std::vector<float> steps, float fallback)
{
    if (steps.empty())
        return fallback;
    std::sort(steps.begin(), steps.end());
    const Run usual = DensestRun(steps, StepBin, steps.size());
    if (usual.count < 2)
        return steps[steps.size() / 2];
    return steps[usual.begin + usual.count / 2];
}

// Whether the line of order[i] stands wholly beside its column's text, in
// the margin, among lines of that column: a note to the text beside it.
bool IsMarginNote(const std::vector<OrderedItem>& order, std::size_t i)
{
    const OrderedItem& item = order[i];
    if (item.fullWidth || !item.line || item.line->table.table != 0)
        return false;
    const float gap = MarginNoteGapEms * item.line->size;
    const bool beside = item.line->box.x1 + gap <= item.columnX0 || item.line->box.x0 >= item.columnX1 + gap;
    const auto inColumn = [&](std::size_t j) { return order[j].line && order[j].region == item.region; };
    return beside && ((i > 0 && inColumn(i - 1)) || (i + 1 < order.size() && inColumn(i + 1)));
}

bool SameSize(float a, float b)
{
    return std::fabs(a - b) <= SizeTolerance * std::max(a, b);
}

} // namespace

void ReflowLayout::AddPage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber)
{
    for (const TextBlock& block : page.blocks)
        for (const TextLine& line : block.lines)
            for (const TextSpan& span : line.spans)
                for (const TextChar& ch : span.chars)
                    if (span.style && !IsBlank(static_cast<char32_t>(ch.c))) {
                        ++characters_;
                        monospaceCharacters_ += span.style->family == FontFamily::Monospace ? 1 : 0;
                    }
    const bool mostlyMonospace = static_cast<double>(monospaceCharacters_) > MostlyMonospace * characters_;
    WaitingPage waiting{pageNumber, page.pageBox, ExtractLines(page, !mostlyMonospace), images};
    running_.Learn(pageNumber, waiting.lines, waiting.pageBox);
    vocabulary_.Learn(waiting.lines);
    headings_.Learn(waiting.lines);
    for (const VisualLine& line : waiting.lines)
        ++(line.rightToLeft ? rightToLeftLines_ : leftToRightLines_);
    waiting_.push_back(std::move(waiting));
    while (waiting_.size() > LookAhead) {
        LayOut(waiting_.front());
        waiting_.pop_front();
    }
}

void ReflowLayout::Finish()
{
    while (!waiting_.empty()) {
        LayOut(waiting_.front());
        waiting_.pop_front();
    }
    CloseParagraph();
    PlaceAnchor();
    WriteHeldNumber();
    FlushFloats();
}

void ReflowLayout::LayOut(WaitingPage& page)
{
    PlaceAnchor(); // of a page before that had nothing to hold it
    pendingAnchor_ = page.number;

    const std::vector<bool> running = running_.Running(page.lines, page.pageBox, page.number, headings_.BodySize());
    std::size_t index = 0;
    std::erase_if(page.lines, [&](const VisualLine&) { return running[index++]; });
    std::vector<OrderedItem> order = OrderPage(page.lines, page.images, rightToLeftLines_ > leftToRightLines_);

    // Footnotes: the small lines at the foot of a column that has body text.
    const float body = headings_.BodySize();
    // The middle of the text, not of the paper: some pages are set on a
    // much shorter measure than their paper.
    float top = page.pageBox.y1, bottom = page.pageBox.y0;
    for (const VisualLine& line : page.lines) {
        top = std::min(top, line.box.y0);
        bottom = std::max(bottom, line.box.y1);
    }
    const float middle = (top + bottom) / 2;
    std::vector<bool> footnote(order.size(), false);
    for (std::size_t end = order.size(); end > 0;) {
        std::size_t begin = end;
        while (begin > 0 && order[begin - 1].region == order[end - 1].region)
            --begin;
        bool hasBody = false;
        for (std::size_t i = begin; i < end; ++i)
            hasBody = hasBody || (order[i].line && order[i].line->size >= (FootnoteScale + 0.05f) * body);
        // The small lines that end the column are its footnotes when they
        // begin below the middle: small print that runs on from higher up
        // is the page's own text (a licence set small under a title).
        std::size_t first = end;
        while (hasBody && first > begin) {
            const VisualLine* line = order[first - 1].line;
            if (!line || line->size >= FootnoteScale * body || IsCodeLine(*line))
                break;
            --first;
        }
        if (first < end && order[first].line->box.y0 >= middle)
            std::fill(footnote.begin() + static_cast<std::ptrdiff_t>(first),
                      footnote.begin() + static_cast<std::ptrdiff_t>(end), true);
        end = begin;
    }

    // The page's usual step from one line to the next.
    std::vector<float> steps;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const OrderedItem &a = order[i - 1], &b = order[i];
        if (a.line && b.line && a.region == b.region && !footnote[i] && SameSize(a.line->size, b.line->size)) {
            const float step = b.line->foot - a.line->foot;
            // Steps far under a line's size are the pieces of a formula.
            if (step >= LeastStepEms * b.line->size && step < 3 * b.line->size)
                steps.push_back(step);
        }
    }
    const float pitch = UsualStep(steps, 1.25f * body);

    // Footnotes and code keep their column's edges.
    std::vector<bool> apart = footnote;
    for (std::size_t i = 0; i < order.size(); ++i)
        apart[i] = apart[i] || (order[i].line && IsCodeLine(*order[i].line));
    MeasureIndentedBlocks(order, apart, pitch);

    // Where the leftmost line of each region starts, in reading direction.
    std::map<std::int32_t, float> regionStart;
    for (const OrderedItem& item : order)
        if (item.line) {
            const auto [found, added] = regionStart.emplace(item.region, item.line->start());
            found->second = std::min(found->second, item.line->start());
        }

    std::vector<const VisualLine*> notes;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].line && order[i].line->table.table != 0) {
            // The table's lines follow each other, row by row.
            std::size_t end = i + 1;
            while (end < order.size() && order[end].line && order[end].line->table.table == order[i].line->table.table)
                ++end;
            WriteTable(order, i, end, page.number);
            i = end - 1;
        } else if (footnote[i])
            notes.push_back(order[i].line);
        else if (IsMarginNote(order, i) && InsideParagraph()) {
            // A note beside the text ("v3.00") inside a paragraph follows
            // it, as a paragraph of its own. (One beside a paragraph's first
            // line, such as the name of what the paragraph describes, is
            // read where it stands.)
            FlowParagraph note;
            note.rightToLeft = order[i].line->rightToLeft;
            note.page = page.number;
            AppendText(note, *order[i].line);
            AddFloat(std::move(note));
        } else if (order[i].image)
            AddFloat(order[i].image->number);
        else if (InsideParagraph() && StartsWithCaptionLabel(*order[i].line) &&
                 ((!floats_.empty() && std::holds_alternative<std::int32_t>(floats_.back())) ||
                  last_.page != page.number || last_.region != order[i].region)) {
            // The caption under a picture that a paragraph runs on past
            // (a figure at the top of the page), or the caption at the top of
            // the page or column that the paragraph goes on to (over a
            // table), follows the paragraph; so do its later lines while the
            // one before reaches its column's end.
            FlowParagraph caption;
            caption.rightToLeft = order[i].line->rightToLeft;
            caption.page = page.number;
            caption.centred = AmidColumn(*order[i].line, order[i]);
            AppendText(caption, *order[i].line);
            while (i + 1 < order.size() && CaptionGoesOn(order[i], order[i + 1]) && !footnote[i + 1]) {
                JoinLines(caption, *order[i + 1].line, vocabulary_);
                AppendText(caption, *order[i + 1].line);
                ++i;
            }
            AddFloat(std::move(caption));
            captionFloated_ = true;
        } else
            AddLine(*order[i].line, order[i], page.number, pitch,
                    LineNeighbours{SharesEdge(order, i), CentredWithNeighbour(order, i), regionStart[order[i].region]});
    }
    for (FlowParagraph& note : FootnoteParagraphs(notes))
        AddFloat(std::move(note));
    if (!open_)
        PlaceAnchor();
}

void ReflowLayout::WriteTable(const std::vector<OrderedItem>& order, std::size_t begin, std::size_t end,
                              std::int32_t pageNumber)
{
    // A table under a caption that follows an open paragraph follows it too.
    const bool floating = captionFloated_ && InsideParagraph();
    if (!floating) {
        CloseParagraph();
        PlaceAnchor();
        WriteHeldNumber();
    }
    std::int32_t rows = 0, columns = 0;
    for (std::size_t i = begin; i < end; ++i) {
        rows = std::max(rows, order[i].line->table.row + 1);
        columns = std::max(columns, order[i].line->table.column + 1);
    }
    std::vector<std::vector<FlowParagraph>> cells(static_cast<std::size_t>(rows),
                                                  std::vector<FlowParagraph>(static_cast<std::size_t>(columns)));
    model::FlowTable table;
    table.page = pageNumber;
    for (std::size_t i = begin; i < end; ++i) {
        const VisualLine& line = *order[i].line;
        FlowParagraph& cell =
            cells[static_cast<std::size_t>(line.table.row)][static_cast<std::size_t>(line.table.column)];
        table.rightToLeft = table.rightToLeft || line.rightToLeft;
        if (!cell.pieces.empty())
            JoinLines(cell, line, vocabulary_);
        AppendText(cell, line);
    }
    for (std::vector<FlowParagraph>& row : cells) {
        auto& written = table.rows.emplace_back();
        for (FlowParagraph& cell : row)
            written.push_back(std::move(cell.pieces));
    }
    if (floating)
        AddFloat(std::move(table));
    else
        sink_.WriteTable(table);
}

void ReflowLayout::AddLine(const VisualLine& line, const OrderedItem& where, std::int32_t pageNumber, float pitch,
                           LineNeighbours neighbours)
{
    captionFloated_ = false;
    LineFacts facts;
    facts.page = pageNumber;
    facts.region = where.region;
    facts.box = line.box;
    facts.foot = line.foot;
    facts.start = line.start();
    facts.end = line.end();
    facts.columnStart = line.rightToLeft ? -where.columnX1 : where.columnX0;
    facts.columnEnd = line.rightToLeft ? -where.columnX0 : where.columnX1;
    facts.size = line.size;
    facts.otherSize = line.otherSize;
    facts.code = IsCodeLine(line);
    // A code line with its small line number has the code's size; a line
    // number alone, the size of the code it stands in.
    if (facts.code) {
        const bool empty = std::none_of(line.glyphs.begin(), line.glyphs.end(),
                                        [](const Glyph& g) { return g.style && IsMonospace(g); });
        if (empty)
            facts.size = last_.size;
        for (const Glyph& g : line.glyphs)
            if (g.style && IsMonospace(g))
                facts.size = std::max(facts.size, g.style->size);
    }
    facts.bold = line.bold;
    facts.rightToLeft = line.rightToLeft;
    facts.leader = line.leader;
    facts.endLabel = line.endLabel;
    facts.titleRow = where.titleRow;
    facts.sharesEdge = neighbours.sharesEdge;
    facts.regionStart = neighbours.regionStart;
    // A line as far from both of its column's edges is centred, unless it
    // starts where the uncentred line before it started or hangs under a
    // list item's label: then it is a short last line that only looks so.
    const bool underLast = open_ && !last_.centred && std::fabs(facts.start - last_.start) <= SameStartEms * line.size;
    const bool underLabel = open_ && paragraphIsListItem_ && facts.start > paragraphStart_ &&
                            facts.start <= paragraphStart_ + ListHangEms * line.size;
    // (Inside a block set in from its column, a hanging line of an item
    // often stands near the block's middle: only a neighbour tells.)
    const bool amidColumn = !where.inBlock && AmidColumn(line, where);
    facts.centred = (amidColumn || neighbours.centred) && !underLast && !underLabel;
    fullWidth_ = where.fullWidth;

    // Learns whether the document indents the first lines of paragraphs
    // that a gap already sets apart (not from the items of a list set in
    // from its column, which start where their block starts).
    if (open_ && !where.inBlock && last_.page == facts.page && last_.region == facts.region &&
        SameSize(last_.size, facts.size) && facts.foot - last_.foot > GapFactor * pitch + 0.5f &&
        headings_.Kind(facts.size, facts.bold, 1, 0) == FlowKind::Paragraph &&
        headings_.Kind(last_.size, last_.bold, 1, 0) == FlowKind::Paragraph)
        ++(facts.start - facts.columnStart > IndentEms * facts.size ? indentedAfterGap_ : flushAfterGap_);

    if (open_ && ContinuesParagraph(facts, line, pitch)) {
        const float hang = facts.start - paragraphStart_;
        paragraphHangs_ = paragraphHangs_ || (paragraphLines_ == 1 && last_.page == facts.page &&
                                              hang > IndentEms * facts.size && hang <= MaxIndentEms * facts.size);
        if (!paragraphIsCode_)
            JoinLines(paragraph_, line, vocabulary_);
        else if (FlowPiece* piece = LastTextPiece(paragraph_))
            piece->text += U'\n';
        PlaceAnchor();
    } else {
        // A bold term whose text hangs under it is no heading.
        // (It stands where most lines of its column start, in from where
        // the headings of its page start.)
        const bool textHangsUnder = open_ && last_.page == facts.page && last_.region == facts.region && !facts.bold &&
                                    facts.start > last_.start + IndentEms * facts.size &&
                                    last_.start >= last_.columnStart - SameStartEms * facts.size &&
                                    last_.start > last_.regionStart + IndentEms * facts.size &&
                                    facts.foot - last_.foot <= GapFactor * pitch + 0.5f;
        CloseParagraph(textHangsUnder);
        PlaceAnchor();
        paragraph_ = FlowParagraph{};
        paragraph_.rightToLeft = line.rightToLeft;
        paragraph_.centred = facts.centred;
        open_ = true;
        paragraphLines_ = 0;
        paragraphCharacters_ = 0;
        paragraphSize_ = line.size;
        paragraphBold_ = line.bold;
        paragraphIsListItem_ = StartsWithListLabel(line);
        paragraphStart_ = facts.start;
        paragraphInset_ = facts.start - facts.columnStart;
        paragraphIsContentsRow_ = false;
        paragraphHangs_ = false;
        if (paragraphIsListItem_)
            paragraph_.listLevel = 1 + static_cast<std::int32_t>(std::clamp(
                                           std::floor(paragraphInset_ / (ListLevelEms * line.size)), 0.0f, 3.0f));
        paragraphIsCode_ = IsCodeLine(line);
        codeLines_.clear();
        paragraph_.page = pageNumber;
        paragraph_.top = line.box.y0;
        paragraph_.lineHeight = line.box.y1 - line.box.y0;
    }
    if (paragraphIsCode_) {
        const float advance = CharacterAdvance(line);
        const auto first =
            std::find_if(line.glyphs.begin(), line.glyphs.end(), [](const Glyph& g) { return !IsBlank(g.c); });
        // From the column's edge, which moves with the page's margin and
        // from column to column.
        const float x = first != line.glyphs.end() ? first->x0 : line.box.x0;
        codeLines_.push_back(CodeLine{x - where.columnX0, advance});
        AppendCodeText(paragraph_, line, advance);
    } else {
        AppendText(paragraph_, line);
    }
    paragraph_.centred = paragraph_.centred && facts.centred;
    ++paragraphLines_;
    paragraphCharacters_ += line.glyphs.size();
    paragraphIsContentsRow_ = paragraphIsContentsRow_ || line.leader;
    last_ = facts;
    lastFullWidth_ = where.fullWidth;
}

bool ReflowLayout::IsCodeLine(const VisualLine& line) const
{
    if (line.rightToLeft)
        return false;
    // A listing's line number in the margin, set smaller, is no letter of
    // its code; a line that has one is code even in a document set in a
    // fixed-width face throughout.
    // (Measured against the line's code, or against the listing open
    // before it.)
    float largest = open_ && paragraphIsCode_ ? last_.size : 0;
    for (const Glyph& g : line.glyphs)
        largest = std::max(largest, g.style ? g.style->size : 0.0f);
    auto lineNumberDigit = [&](const Glyph& g) {
        return g.style && IsDigit(g.c) && g.style->size < LineNumberShare * largest;
    };
    const bool numbered = !line.glyphs.empty() && lineNumberDigit(line.glyphs.front());
    if (!numbered && static_cast<double>(monospaceCharacters_) > MostlyMonospace * characters_)
        return false;
    std::size_t letters = 0, monospace = 0;
    for (const Glyph& g : line.glyphs)
        if (g.style && !IsBlank(g.c) && !lineNumberDigit(g)) {
            ++letters;
            monospace += IsMonospace(g) ? 1 : 0;
        }
    // A line number alone is an empty line of the listing it stands in.
    if (numbered && letters == 0)
        return open_ && paragraphIsCode_;
    return letters > 0 && static_cast<double>(monospace) >= CodeShare * static_cast<double>(letters);
}

bool ReflowLayout::ContinuesParagraph(const LineFacts& line, const VisualLine& text, float pitch) const
{
    const LineFacts& before = last_;
    // Each row of a table of contents is a paragraph of its own, though its
    // page number stands at the column's end.
    if (before.leader || before.endLabel)
        return false;
    // A code block takes every code line of its size that follows closely,
    // also across a column or page break, and nothing else.
    const bool code = line.code;
    if (code != paragraphIsCode_)
        return false;
    if (code) {
        if (!SameSize(before.size, line.size))
            return false;
        if (before.page != line.page || before.region != line.region)
            return true;
        const float step = line.foot - before.foot;
        return step > 0.3f * line.size && step <= GapFactor * pitch + 0.5f;
    }
    // A line with a word in small capitals may have their size for most
    // of its letters.
    const bool sameSize = SameSize(before.size, line.size) || SameSize(before.otherSize, line.size) ||
                          SameSize(before.size, line.otherSize);
    if (!sameSize || before.bold != line.bold || before.rightToLeft != line.rightToLeft)
        return false;
    if (StartsWithListLabel(text))
        return false;
    // The line before ended short when this line's first word would have
    // fitted after it; or, in text set flush to the other side (as
    // right-to-left text often is), before it. A line that starts where the
    // line before started goes on under it: text set far in (an option's
    // text in a manual page) is no text set flush to its end.
    const float word = FirstWordWidth(text) + 0.3f * line.size;
    const float inset = before.start - before.columnStart;
    const float lineInset = line.start - line.columnStart;
    // (On another page, where the column may start elsewhere, the same place
    // on the page counts too.)
    const bool underBefore = std::fabs(lineInset - inset) <= SameStartEms * line.size ||
                             std::fabs(line.start - before.start) <= SameStartEms * line.size;
    const bool shortBefore = (before.columnEnd - before.end > word && !before.sharesEdge) ||
                             (inset > MaxIndentEms * line.size && inset > word && !underBefore);

    if (before.page == line.page && before.region == line.region) {
        const float step = line.foot - before.foot;
        // A heading's lines stand as far apart as its size asks, however
        // closely the smaller text of its page is set.
        const bool heading = headings_.Kind(line.size, line.bold, 1, 0) != FlowKind::Paragraph;
        const float linePitch = heading ? std::max(pitch, HeadingLeading * line.size) : pitch;
        if (step <= 0.3f * line.size || step > GapFactor * linePitch + 0.5f)
            return false;
        if (before.centred != line.centred)
            return false;
        // Under a centred title, before the body, a centred line that opens
        // with a capital or a digit is a line of its own: the author, then
        // her place, then the date.
        if (line.centred) {
            const bool underTitle = !bodyWritten_ && centredTitleSize_ > 0 && line.size < centredTitleSize_;
            return !(underTitle && StartsWithCapitalOrDigit(text));
        }
        // Among paragraphs that hang (terms and their texts), a line back
        // where the paragraph's first line started opens the next one; so
        // does a line at the terms' place after an item of one line that
        // does not fill it.
        const float sameStart = SameStartEms * line.size;
        if (paragraphHangs_ && line.start < before.start - IndentEms * line.size &&
            std::fabs(line.start - paragraphStart_) <= sameStart)
            return false;
        if (hangingStart_ && paragraphLines_ == 1 && std::fabs(before.start - *hangingStart_) <= sameStart &&
            std::fabs(line.start - before.start) <= sameStart && before.columnEnd - before.end > line.size &&
            !before.sharesEdge)
            return false;
        if (shortBefore)
            return false;
        // A line that opens with a label out in the margin goes on in the
        // line under it at the column's start.
        if (before.start < before.columnStart - IndentEms * line.size && lineInset <= IndentEms * line.size &&
            lineInset >= -IndentEms * line.size)
            return true;
        // The lines of a list item hang under its text, right of its mark.
        if (paragraphIsListItem_ && line.start > paragraphStart_ &&
            line.start <= paragraphStart_ + ListHangEms * line.size)
            return true;
        // The later lines of a definition (or any block set with a hanging
        // indent) stand further in than its first.
        if (paragraphLines_ == 1 && line.start > paragraphStart_ + IndentEms * line.size &&
            line.start <= paragraphStart_ + MaxIndentEms * line.size)
            return true;
        // A first-line indent is a few ems; a line that starts far in is
        // the short last line of text set flush to its end side.
        // Where paragraphs are told by the space between them, a line that
        // starts a little in is a short last line too.
        const bool indentsParagraphs = flushAfterGap_ <= indentedAfterGap_;
        return !indentsParagraphs || line.start <= before.start + IndentEms * line.size ||
               line.start - line.columnStart > MaxIndentEms * line.size;
    }
    // The paragraph runs on into the next column or page when the line before
    // was full and this one is not indented; never out of or into text that
    // runs across the columns, and never for a heading. (The short last
    // line of a paragraph across the columns, right under it and where it
    // starts, goes on in it: it only falls into a column because it is
    // short.)
    if (headings_.Kind(line.size, line.bold, 1, 0) != FlowKind::Paragraph)
        return false;
    if (before.page == line.page && lastFullWidth_ && !fullWidth_) {
        const float step = line.foot - before.foot;
        return step > 0.3f * line.size && step <= GapFactor * pitch + 0.5f && !shortBefore && !before.centred &&
               std::fabs(line.start - before.start) <= SameStartEms * line.size;
    }
    if (before.page == line.page && (lastFullWidth_ || fullWidth_))
        return false;
    // A list item goes on in the next column under its text, right of where
    // its label stood; text set in goes on as far in as it stood.
    const bool underItem =
        paragraphIsListItem_ && lineInset > paragraphInset_ && lineInset <= paragraphInset_ + ListHangEms * line.size;
    const bool setIn = paragraphLines_ > 1 && std::max(inset, lineInset) > IndentEms * line.size && underBefore;
    return !shortBefore && !before.centred && !line.centred &&
           (lineInset <= IndentEms * line.size || underItem || setIn);
}

void ReflowLayout::PlaceAnchor()
{
    if (pendingAnchor_ == 0)
        return;
    if (open_) {
        paragraph_.pieces.push_back(FlowPiece{nullptr, {}, pendingAnchor_, nullptr});
    } else {
        WriteHeldNumber();
        sink_.WritePageAnchor(pendingAnchor_);
    }
    pendingAnchor_ = 0;
}

void ReflowLayout::CloseParagraph(bool textHangsUnder)
{
    if (!open_)
        return;
    bool byline = false;
    if (paragraphIsCode_) {
        IndentCodeLines();
        paragraph_.kind = FlowKind::Code;
        paragraph_.centred = false;
    } else {
        paragraph_.kind = headings_.Kind(paragraphSize_, paragraphBold_, paragraphLines_, paragraphCharacters_);
        // A section number or a page number alone, or a row of a table of
        // contents, is no heading, however it is set.
        // The lines centred under the document's title, before any body
        // text, set smaller than the title (its authors and their places,
        // its date) are no heading either, nor are names side by side under
        // it; a bold line there ("Abstract") is one.
        byline = !bodyWritten_ && centredTitleSize_ > 0 && paragraphSize_ < centredTitleSize_ &&
                 ((last_.centred && (paragraphLines_ >= LeastBylineLines || !paragraphBold_)) || last_.titleRow);
        // A line that is a heading by its boldness alone, standing at its
        // column's start with text hanging under it, is a term (an option
        // of a manual page) and not a heading.
        const bool term = textHangsUnder && paragraphLines_ == 1 && paragraphBold_ &&
                          headings_.Kind(paragraphSize_, false, 1, 0) == FlowKind::Paragraph;
        const bool heading = paragraph_.kind != FlowKind::Paragraph && !paragraphIsContentsRow_ && !byline && !term;
        const bool bareNumber = heading && IsBareNumber(paragraph_);
        if (!heading || bareNumber)
            paragraph_.kind = FlowKind::Paragraph;
        // "1. The River ... 2" is an entry and "2. Methods" a heading, not items.
        if (paragraphIsContentsRow_ || paragraph_.kind != FlowKind::Paragraph)
            paragraph_.listLevel = 0;
        paragraph_.centred = paragraph_.centred && paragraph_.listLevel == 0 && !paragraphIsContentsRow_;
        // "Chapter 3" above the chapter's title, set as headings both.
        const bool chapterLabel = heading && !bareNumber && IsChapterLabel(paragraph_);
        if ((bareNumber || chapterLabel) && floats_.empty()) {
            // A number set as a heading on a line of its own opens the
            // heading that follows it ("1" above "Introduction"), as does a
            // chapter's label unless a section's number follows it.
            WriteHeldNumber();
            heldNumber_ = std::move(paragraph_);
            open_ = false;
            return;
        }
        if (heldNumber_ && heading && !IsBareNumber(*heldNumber_) && StartsWithDigit(paragraph_))
            WriteHeldNumber();
        if (heading && !bareNumber && heldNumber_) {
            FlowParagraph numbered = std::move(*heldNumber_);
            heldNumber_.reset();
            if (FlowPiece* last = LastTextPiece(numbered))
                last->text += U' ';
            numbered.kind = paragraph_.kind;
            numbered.rightToLeft = paragraph_.rightToLeft;
            numbered.pieces.insert(numbered.pieces.end(), paragraph_.pieces.begin(), paragraph_.pieces.end());
            paragraph_ = std::move(numbered);
        }
    }
    open_ = false;
    // Paragraphs that hang, and items of one line among them, keep the
    // terms' place; any other paragraph ends the list.
    if (paragraphHangs_ && paragraph_.kind == FlowKind::Paragraph)
        hangingStart_ = paragraphStart_;
    else if (paragraphLines_ > 1 || paragraph_.kind != FlowKind::Paragraph)
        hangingStart_.reset();
    if (paragraph_.kind == FlowKind::Heading1 || paragraph_.kind == FlowKind::Heading2 ||
        paragraph_.kind == FlowKind::Heading3)
        centredTitleSize_ = last_.centred ? paragraphSize_ : 0;
    else if (!IsBareNumber(paragraph_) && !byline)
        bodyWritten_ = true;
    WriteHeldNumber();
    sink_.WriteParagraph(paragraph_);
    FlushFloats();
}

void ReflowLayout::WriteHeldNumber()
{
    if (!heldNumber_)
        return;
    sink_.WriteParagraph(*heldNumber_);
    heldNumber_.reset();
}

void ReflowLayout::IndentCodeLines()
{
    if (codeLines_.empty())
        return;
    // A later line may start left of the first one: the indents count from
    // the block's leftmost line (measured from its column's edge), in the
    // block's usual character width.
    float left = codeLines_.front().x;
    std::vector<float> advances;
    for (const CodeLine& line : codeLines_) {
        left = std::min(left, line.x);
        advances.push_back(line.advance);
    }
    std::nth_element(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(advances.size() / 2),
                     advances.end());
    const float advance = advances[advances.size() / 2];

    // Each line's text begins at the paragraph's start or after a line
    // break, in the next piece that holds text (anchors hold none).
    std::size_t lineIndex = 0;
    bool atLineStart = true;
    for (FlowPiece& piece : paragraph_.pieces) {
        if (piece.text.empty())
            continue;
        std::u32string text;
        text.reserve(piece.text.size());
        for (const char32_t c : piece.text) {
            if (atLineStart && lineIndex < codeLines_.size()) {
                text.append(static_cast<std::size_t>(ColumnsIn(codeLines_[lineIndex].x - left, advance)), U' ');
                atLineStart = false;
            }
            text += c;
            if (c == U'\n') {
                ++lineIndex;
                atLineStart = true;
            }
        }
        piece.text = std::move(text);
    }
}

bool ReflowLayout::StartsWithCapitalOrDigit(const VisualLine& line)
{
    const auto first =
        std::find_if(line.glyphs.begin(), line.glyphs.end(), [](const Glyph& g) { return !IsBlank(g.c); });
    return first != line.glyphs.end() && (IsDigit(first->c) || IsCapital(first->c));
}

bool ReflowLayout::AmidColumn(const VisualLine& line, const OrderedItem& where)
{
    const float leftMargin = line.box.x0 - where.columnX0, rightMargin = where.columnX1 - line.box.x1;
    return leftMargin > CentredMarginEms * line.size && rightMargin > CentredMarginEms * line.size &&
           std::fabs(leftMargin - rightMargin) < std::max(0.1f * (where.columnX1 - where.columnX0), line.size);
}

bool ReflowLayout::CaptionGoesOn(const OrderedItem& line, const OrderedItem& next)
{
    if (!line.line || !next.line || next.line->table.table != 0 || next.region != line.region ||
        !SameSize(line.line->size, next.line->size) || next.line->foot <= line.line->foot)
        return false;
    const float columnEnd = line.line->rightToLeft ? -line.columnX0 : line.columnX1;
    return columnEnd - line.line->end() <= FullLineSlackEms * line.line->size;
}

bool ReflowLayout::InsideParagraph() const
{
    return open_ && !paragraphIsCode_ &&
           (last_.sharesEdge || last_.columnEnd - last_.end <= FullLineSlackEms * last_.size);
}

void ReflowLayout::AddFloat(Float item)
{
    captionFloated_ = false;
    if (open_) {
        floats_.push_back(std::move(item));
        return;
    }
    PlaceAnchor();
    WriteHeldNumber();
    WriteFloat(item);
}

void ReflowLayout::WriteFloat(const Float& item)
{
    if (const auto* image = std::get_if<std::int32_t>(&item))
        sink_.WriteImage(*image);
    else if (const auto* table = std::get_if<model::FlowTable>(&item))
        sink_.WriteTable(*table);
    else
        sink_.WriteParagraph(std::get<FlowParagraph>(item));
}

void ReflowLayout::FlushFloats()
{
    // They belong to the page before any anchor still waiting.
    if (!floats_.empty())
        WriteHeldNumber();
    for (const Float& item : floats_)
        WriteFloat(item);
    floats_.clear();
    captionFloated_ = false;
}

std::vector<FlowParagraph> ReflowLayout::FootnoteParagraphs(const std::vector<const VisualLine*>& lines) const
{
    std::vector<FlowParagraph> notes;
    float right = 0;
    for (const VisualLine* line : lines)
        right = std::max(right, line->box.x1);
    const VisualLine* before = nullptr;
    for (const VisualLine* line : lines) {
        // A note begins with its mark (a number or a sign), often raised.
        const char32_t first = line->glyphs.empty() ? 0 : line->glyphs.front().c;
        const bool marked = IsDigit(first) || first == '*' || first == 0x2020 || first == 0x2021 ||
                            (before && line->glyphs.front().style && before->glyphs.front().style &&
                             line->glyphs.front().style->size < FootnoteScale * line->size);
        const bool shortBefore = before && right - before->box.x1 > FirstWordWidth(*line) + 0.3f * line->size;
        if (!before || marked || shortBefore || line->rightToLeft != before->rightToLeft) {
            notes.emplace_back().rightToLeft = line->rightToLeft;
        } else {
            JoinLines(notes.back(), *line, vocabulary_);
        }
        AppendText(notes.back(), *line);
        before = line;
    }
    return notes;
}

} // namespace folvara::layout
