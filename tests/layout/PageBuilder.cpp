// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/layout/PageBuilder.h"

#include "base/Utf8.h"

#include "layout/ReflowLayout.h"

#include <algorithm>

namespace layout_test
{
namespace
{

// Builds captured pages from made-up glyph boxes, runs the layout over them and prints what comes
// out as one string to compare. The text builders append a block to the page and keep the boxes of
// span, line and block around their characters; Mark and Deepen then change the line built last,
// so they depend on call order. LayOut feeds the finished pages to the layout, whose output
// PrintingSink collects in its text.
const TextStyle* AddStyle(TextSheet& sheet, const char* font, float size, FontFamily family = FontFamily::Serif,
                          float grey = 0)
{
    TextStyle style;
    style.size = size;
    style.fontName = font;
    style.family = family;
    style.color[0] = style.color[1] = style.color[2] = grey;
    return sheet.Add(style);
}

bool TakesNoRoom(char32_t c)
{
    // The ranges are the Arabic vowel marks, the superscript alef and the zero-width non-joiner
    // and joiner.
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x200C || c == 0x200D;
}

// Adds a character to the span, its box growing the span's.
void AddChar(TextSpan& span, char32_t c, const Rect& box)
{
    span.chars.push_back(TextChar{static_cast<std::int32_t>(c), box});
    // The character is already added, so a size of 1 means it is the first: its box replaces the
    // span's initial one, which must not enter the union.
    span.box = span.chars.size() == 1 ? box
                                      : Rect{std::min(span.box.x0, box.x0), std::min(span.box.y0, box.y0),
                                             std::max(span.box.x1, box.x1), std::max(span.box.y1, box.y1)};
}

} // namespace

// The initialisers add to the sheet, so the sheet must stay declared before the pointers in
// Styles: members are built in the order of declaration.
Styles::Styles()
    : body(AddStyle(sheet, "Times-Roman", 10)), bold(AddStyle(sheet, "Times-Bold", 10)),
      small(AddStyle(sheet, "Times-Roman", 8)), large(AddStyle(sheet, "Times-Roman", 16)),
      larger(AddStyle(sheet, "Times-Roman", 20)), subscript(AddStyle(sheet, "Times-Roman", 7)),
      code(AddStyle(sheet, "Courier", 10, FontFamily::Monospace)),
      watermark(AddStyle(sheet, "Helvetica", 40, FontFamily::SansSerif, 0.8f)),
      dark(AddStyle(sheet, "Helvetica", 16, FontFamily::SansSerif))
{
}

PageBuilder::PageBuilder(float width, float height)
{
    page_.pageBox = Rect{0, 0, width, height};
}

PageBuilder& PageBuilder::Line(float x, float baseline, const std::u32string& text, const TextStyle* style)
{
    return Pieces(x, baseline, {Piece{text, style, 0}});
}

// x carries on from piece to piece: ten characters at size 10 from x = 72 end at 122, where a
// following subscript starts.
PageBuilder& PageBuilder::Pieces(float x, float baseline, const std::vector<Piece>& pieces)
{
    // Each piece is a line of its own, as the extraction makes of text that
    // leaves the baseline.
    TextBlock& block = page_.blocks.emplace_back();
    for (const Piece& piece : pieces) {
        TextLine& line = block.lines.emplace_back();
        TextSpan& span = line.spans.emplace_back();
        span.style = piece.style;
        const float size = piece.style->size;
        // y grows down the page, so a positive rise lifts the piece and -2 sets it 2 units lower.
        const float y = baseline - piece.rise;
        for (const char32_t c : piece.text) {
            // At size 10 and baseline 120 a character reaches from y = 112 to 122 and is 5 wide.
            const Rect box{x, y - 0.8f * size, x + 0.5f * size, y + 0.2f * size};
            span.chars.push_back(TextChar{static_cast<std::int32_t>(c), box});
            x += 0.5f * size;
            // x only grows here, so the left edge stays the first character's and the right edge
            // is the newest one's.
            span.box = span.chars.size() == 1
                           ? box
                           : Rect{span.box.x0, std::min(span.box.y0, box.y0), box.x1, std::max(span.box.y1, box.y1)};
        }
        line.box = span.box;
        block.box = block.lines.size() == 1
                        ? line.box
                        : Rect{std::min(block.box.x0, line.box.x0), std::min(block.box.y0, line.box.y0),
                               std::max(block.box.x1, line.box.x1), std::max(block.box.y1, line.box.y1)};
    }
    return *this;
}

PageBuilder& PageBuilder::Placed(float x, float baseline, const std::u32string& text, const TextStyle* style,
                                 float wordGap)
{
    TextBlock& block = page_.blocks.emplace_back();
    TextLine& line = block.lines.emplace_back();
    TextSpan& span = line.spans.emplace_back();
    span.style = style;
    const float size = style->size;
    for (const char32_t c : text) {
        // A blank moves x but leaves no character: at size 10 with a gap of 3, "ab cd" from x = 72
        // puts c at 85.
        if (c == U' ') {
            x += wordGap;
            continue;
        }
        // A mark leaves x alone, so the character after it starts at the same place.
        const float width = TakesNoRoom(c) ? 0 : 0.5f * size;
        AddChar(span, c, Rect{x, baseline - 0.8f * size, x + width, baseline + 0.2f * size});
        x += width;
    }
    line.box = block.box = span.box;
    return *this;
}

PageBuilder& PageBuilder::Slanted(float x, float baseline, const std::u32string& text, const TextStyle* style,
                                  float rise)
{
    TextBlock& block = page_.blocks.emplace_back();
    TextLine& line = block.lines.emplace_back();
    TextSpan& span = line.spans.emplace_back();
    span.style = style;
    const float size = style->size;
    for (const char32_t c : text) {
        AddChar(span, c, Rect{x, baseline - 0.8f * size, x + 0.5f * size, baseline + 0.2f * size});
        x += 0.5f * size;
        // Moving the baseline after each character keeps the first on the given one. Ten
        // characters with a rise of 20 from 400 put the last at 220, all in one span whose box
        // covers the whole slope.
        baseline -= rise;
    }
    line.box = block.box = span.box;
    return *this;
}

PageBuilder& PageBuilder::Glyph(float x, float baseline, char32_t c, const TextStyle* style)
{
    // A blank passed as c would add a block without characters, as Placed turns blanks into gaps.
    return Placed(x, baseline, std::u32string(1, c), style, 0);
}

PageBuilder& PageBuilder::Mark(float x, float baseline, char32_t c, const TextStyle* style)
{
    // The empty text still adds a block with a line and a span, which the calls to back() below
    // need.
    if (page_.blocks.empty())
        Placed(x, baseline, U"", style, 0);
    TextLine& line = page_.blocks.back().lines.back();
    AddChar(line.spans.back(), c, Rect{x, baseline - 0.8f * style->size, x, baseline + 0.2f * style->size});
    line.box = page_.blocks.back().box = line.spans.back().box;
    return *this;
}

// Needs a line built before it, since back() on a page without blocks is undefined.
PageBuilder& PageBuilder::Deepen(char32_t c, float units)
{
    TextLine& line = page_.blocks.back().lines.back();
    for (TextSpan& span : line.spans)
        for (TextChar& ch : span.chars)
            if (static_cast<char32_t>(ch.c) == c) {
                ch.box.y1 += units;
                span.box.y1 = std::max(span.box.y1, ch.box.y1);
                line.box.y1 = std::max(line.box.y1, ch.box.y1);
            }
    page_.blocks.back().box.y1 = std::max(page_.blocks.back().box.y1, line.box.y1);
    return *this;
}

PageBuilder& PageBuilder::Image(int number, Rect box)
{
    // Pictures are kept apart from the text blocks, so only their boxes tell where they stand
    // among the lines.
    images_.push_back(PageImage{box, number});
    return *this;
}

void PrintingSink::WritePageAnchor(std::int32_t pageNumber)
{
    text += "[" + std::to_string(pageNumber) + "]\n";
}

void PrintingSink::WriteParagraph(const folvara::model::FlowParagraph& paragraph)
{
    using folvara::model::FlowKind;
    // A kind not named here prints as a plain paragraph.
    const char* tag = paragraph.kind == FlowKind::Heading1   ? "h1"
                      : paragraph.kind == FlowKind::Heading2 ? "h2"
                      : paragraph.kind == FlowKind::Heading3 ? "h3"
                      : paragraph.kind == FlowKind::Code     ? "code"
                                                             : "p";
    // The expected strings depend on this order: rtl, then the list level, then centred.
    text += std::string("<") + tag + (paragraph.rightToLeft ? " rtl" : "");
    if (paragraph.listLevel > 0)
        text += " list" + std::to_string(paragraph.listLevel);
    if (paragraph.centred)
        text += " centred";
    text += ">";
    for (const auto& piece : paragraph.pieces) {
        // A page that begins inside the paragraph shows before its piece without a line break, as
        // in "manip[2]ulated".
        if (piece.pageNumber > 0)
            text += "[" + std::to_string(piece.pageNumber) + "]";
        // Text goes out unescaped, so "<version>" on a page looks like a tag in the result.
        for (const char32_t c : piece.text)
            folvara::base::appendUtf8(text, static_cast<std::int32_t>(c));
    }
    text += std::string("</") + tag + ">\n";
}

void PrintingSink::WriteImage(std::int32_t imageNumber)
{
    text += "<img " + std::to_string(imageNumber) + ">\n";
}

void PrintingSink::WriteTable(const folvara::model::FlowTable& table)
{
    text += "<table>";
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        // Separators come before every row and cell but the first, so an empty cell keeps its
        // place: an empty last cell gives "Built |  / Upper", with two blanks.
        text += row > 0 ? " / " : "";
        for (std::size_t cell = 0; cell < table.rows[row].size(); ++cell) {
            text += cell > 0 ? " | " : "";
            for (const auto& piece : table.rows[row][cell])
                for (const char32_t c : piece.text)
                    folvara::base::appendUtf8(text, static_cast<std::int32_t>(c));
        }
    }
    text += "</table>\n";
}

std::string LayOut(const std::vector<PageBuilder>& pages)
{
    PrintingSink sink;
    folvara::layout::ReflowLayout layout(sink);
    for (std::size_t i = 0; i < pages.size(); ++i)
        layout.AddPage(pages[i].Page(), pages[i].Images(), static_cast<std::int32_t>(i + 1));
    // Finish must come before the text is read, so that what the layout still holds after the last
    // page is printed too.
    layout.Finish();
    return sink.text;
}

} // namespace layout_test
