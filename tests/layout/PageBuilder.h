// SPDX-License-Identifier: AGPL-3.0-or-later
// Hand-built captured pages for the layout's tests: lines of text placed
// where a page would have them, each character half its size wide, and a
// sink that prints the flowing book the layout makes as compact markup.
#pragma once

#include "model/Flow.h"
#include "model/TextPage.h"

#include <string>
#include <vector>

namespace layout_test
{

// The styles the tests use, in a sheet without MuPDF fonts.
struct Styles {
    Styles();
    TextSheet sheet;
    const TextStyle* body;      // Times 10
    const TextStyle* bold;      // Times-Bold 10
    const TextStyle* small;     // Times 8
    const TextStyle* large;     // Times 16
    const TextStyle* larger;    // Times 20
    const TextStyle* subscript; // Times 7
    const TextStyle* code;      // Courier 10, a fixed-width font
    const TextStyle* watermark; // Helvetica 40 in light grey
    const TextStyle* dark;      // Helvetica 16 in black
};

class PageBuilder
{
  public:
    explicit PageBuilder(float width = 612, float height = 792);
    // A line of one style with its baseline at y, starting at x.
    PageBuilder& Line(float x, float baseline, const std::u32string& text, const TextStyle* style);
    // A line whose pieces follow each other, each in its own style, raised or
    // lowered by its offset.
    struct Piece {
        std::u32string text;
        const TextStyle* style;
        float rise = 0;
    };
    PageBuilder& Pieces(float x, float baseline, const std::vector<Piece>& pieces);
    // A line drawn as producers that place each word draw it: no blank
    // characters, a gap of wordGap units where the text has a blank. Marks
    // on letters and joiners take no room.
    PageBuilder& Placed(float x, float baseline, const std::u32string& text, const TextStyle* style, float wordGap);
    // A line drawn at an angle: each character rises by `rise` units as it
    // moves right.
    PageBuilder& Slanted(float x, float baseline, const std::u32string& text, const TextStyle* style, float rise);
    // One character of its own, as a page of scattered glyphs has them.
    PageBuilder& Glyph(float x, float baseline, char32_t c, const TextStyle* style);
    // A glyph that takes no room, drawn at x over a letter of the line
    // built last (at its end in the drawing order), as a mark without a
    // Unicode mapping comes (U+FFFD).
    PageBuilder& Mark(float x, float baseline, char32_t c, const TextStyle* style);
    // The glyphs c of the line built last reach units further down, as a
    // symbol font boxes its glyphs by the font's whole height.
    PageBuilder& Deepen(char32_t c, float units);
    PageBuilder& Image(int number, Rect box);
    // The pieces' characters as the text extraction hands them.
    const TextPage& Page() const { return page_; }
    const std::vector<PageImage>& Images() const { return images_; }

  private:
    TextPage page_;
    std::vector<PageImage> images_;
};

// Prints "<p>text</p>", "<h1>...</h1>", "<code>...</code>" (line breaks as
// they are), "<p rtl>", "<p list1>" for an item of a list at level 1, "<p centred>" for
// centred lines, "[N]" for a page anchor
// (inside a paragraph or between), "<img N>" for a picture, one block a line;
// "<table>a | b / c | d</table>" for a table of two rows and two columns.
class PrintingSink : public folvara::model::FlowSink
{
  public:
    void WritePageAnchor(std::int32_t pageNumber) override;
    void WriteParagraph(const folvara::model::FlowParagraph& paragraph) override;
    void WriteImage(std::int32_t imageNumber) override;
    void WriteTable(const folvara::model::FlowTable& table) override;
    std::string text;
};

// Lays the pages out (page numbers from 1) and returns the printed book.
std::string LayOut(const std::vector<PageBuilder>& pages);

} // namespace layout_test
