// SPDX-License-Identifier: AGPL-3.0-or-later
// The reflow layout: turns the captured pages of one document into a
// flowing book (paragraphs joined across lines, columns and pages, words
// broken at line ends joined, running headers and page numbers left out,
// headings found, right-to-left lines in reading order, code listings kept
// line by line and column by column) and hands it to a FlowSink as it goes.
//
// Looks a few pages ahead (LookAhead) to tell running headers and the
// document's vocabulary, never at the whole document: memory stays flat in
// the page count. Plain C++; used on one thread; never throws except
// std::bad_alloc.
#pragma once

#include "layout/Headings.h"
#include "layout/PageLines.h"
#include "layout/ReadingOrder.h"
#include "layout/RunningLines.h"
#include "layout/Vocabulary.h"
#include "model/Flow.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace folvara::layout
{

using model::FlowKind;
using model::FlowParagraph;
using model::FlowPiece;
using model::FlowSink;

class ReflowLayout
{
  public:
    static constexpr std::size_t LookAhead = 3;

    // The sink outlives the layout.
    explicit ReflowLayout(FlowSink& sink) : sink_(sink) {}

    // Takes the next page (numbers count from 1, in order); images are the
    // pictures written for it. The styles the page points at must live
    // until Finish.
    void AddPage(const TextPage& page, const std::vector<PageImage>& images, std::int32_t pageNumber);
    // Lays out the pages still waiting and ends the last paragraph.
    void Finish();

  private:
    struct WaitingPage {
        std::int32_t number = 0;
        Rect pageBox;
        std::vector<VisualLine> lines;
        std::vector<PageImage> images;
    };
    // What the joining rules need of the line before.
    struct LineFacts {
        std::int32_t page = 0;
        std::int32_t region = 0;
        Rect box;
        float foot = 0;                       // where most of its glyphs end below
        float start = 0, end = 0;             // in reading direction
        float columnStart = 0, columnEnd = 0; // in reading direction
        float size = 0, otherSize = 0;
        bool bold = false;
        bool rightToLeft = false;
        bool centred = false;
        bool code = false;       // a line of code, as the layout stood when it came
        bool leader = false;     // a row of a table of contents or an index
        bool endLabel = false;   // a definition's line that ends in its kind ("[Function]")
        bool titleRow = false;   // one of lines side by side under a title
        bool sharesEdge = false; // ends where the line before or after it ends
        float regionStart = 0;   // where the leftmost line of its region starts
    };
    // A picture, a footnote or a caption, or a table under its caption.
    using Float = std::variant<std::int32_t, FlowParagraph, model::FlowTable>;

    void LayOut(WaitingPage& page);
    // Ends the paragraph and writes the table whose lines are the items
    // from begin to end.
    void WriteTable(const std::vector<OrderedItem>& order, std::size_t begin, std::size_t end, std::int32_t pageNumber);
    // What the page tells of a line beyond the line itself: what it has in
    // common with the line before or after it, and where its region starts.
    struct LineNeighbours {
        bool sharesEdge = false; // it ends where one of them ends
        bool centred = false;    // it shares its middle with one of them
        float regionStart = 0;   // where the leftmost line of its region starts
    };
    void AddLine(const VisualLine& line, const OrderedItem& where, std::int32_t pageNumber, float pitch,
                 LineNeighbours neighbours);
    bool ContinuesParagraph(const LineFacts& line, const VisualLine& text, float pitch) const;
    // A line of a code listing: set (nearly) all in a fixed-width font, in
    // a document whose text is not all set so.
    bool IsCodeLine(const VisualLine& line) const;
    // Gives each line of the code block its indent from the block's left
    // edge, now that all its lines are known.
    void IndentCodeLines();
    void PlaceAnchor();
    // Writes the paragraph being built. textHangsUnder: the next line hangs
    // under its first, in from where it starts (a term's text).
    void CloseParagraph(bool textHangsUnder = false);
    // Writes the number held back for the heading after it as a paragraph
    // of its own: no heading followed.
    void WriteHeldNumber();
    // Whether a paragraph is open and its last line full, so that the
    // paragraph goes on.
    bool InsideParagraph() const;
    // True when next goes on the caption whose line before is line: the
    // same size, under it, and that line reaches its column's end.
    static bool CaptionGoesOn(const OrderedItem& line, const OrderedItem& next);
    // True when the line stands as far from both edges of its column, well
    // in from them: centred.
    static bool AmidColumn(const VisualLine& line, const OrderedItem& where);
    static bool StartsWithCapitalOrDigit(const VisualLine& line);
    void AddFloat(Float item);
    void WriteFloat(const Float& item);
    void FlushFloats();
    // Lays out a page's footnotes as paragraphs of their own.
    std::vector<FlowParagraph> FootnoteParagraphs(const std::vector<const VisualLine*>& lines) const;

    FlowSink& sink_;
    std::deque<WaitingPage> waiting_;
    RunningLines running_;
    Vocabulary vocabulary_;
    HeadingSizes headings_;
    std::int64_t rightToLeftLines_ = 0, leftToRightLines_ = 0;
    std::int64_t characters_ = 0, monospaceCharacters_ = 0;
    // Paragraphs after a gap that begin indented, and flush.
    std::int64_t indentedAfterGap_ = 0, flushAfterGap_ = 0;

    // The paragraph being assembled, its lines so far and its last line.
    FlowParagraph paragraph_;
    bool open_ = false;
    std::size_t paragraphLines_ = 0, paragraphCharacters_ = 0;
    float paragraphSize_ = 0;
    bool paragraphBold_ = true;
    bool paragraphIsListItem_ = false;    // begins with a bullet or a number
    float paragraphStart_ = 0;            // where its first line starts
    float paragraphInset_ = 0;            // how far right of its column's edge
    bool paragraphIsContentsRow_ = false; // has a line ending in leader dots
    // Its later lines hang right of its first (a term and its text); and
    // where the first line of the last paragraph that hung started, while
    // the paragraphs after it do not show otherwise.
    bool paragraphHangs_ = false;
    std::optional<float> hangingStart_;
    bool paragraphIsCode_ = false;
    // How far right of its column's edge each line of a code block starts
    // and how wide its characters are.
    struct CodeLine {
        float x = 0, advance = 0;
    };
    std::vector<CodeLine> codeLines_;
    LineFacts last_;
    bool lastFullWidth_ = false; // the paragraph's last line runs across the columns
    bool fullWidth_ = false;     // so does the line being added
    std::int32_t pendingAnchor_ = 0;
    std::optional<FlowParagraph> heldNumber_; // a bare number set as a heading, waiting for its title
    // The title block of the document's start: no body paragraph yet, and
    // the size of the last heading, when it was centred (a title), else 0.
    bool bodyWritten_ = false;
    float centredTitleSize_ = 0;
    std::vector<Float> floats_;
    bool captionFloated_ = false; // the last float is a caption
};

} // namespace folvara::layout
