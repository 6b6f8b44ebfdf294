// SPDX-License-Identifier: AGPL-3.0-or-later
// The flowing book the reflow layout makes of the captured pages: paragraphs
// and headings of styled text, pictures between them, and the anchors that
// mark where each page of the source begins.
#pragma once

#include "model/LinkTarget.h"
#include "model/TextPage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace folvara::model
{

// A piece of a paragraph: styled text, or (pageNumber > 0) the empty anchor
// where that page of the source begins inside the paragraph. In a code block
// the text holds U+000A where each printed line ends.
struct FlowPiece {
    const TextStyle* style = nullptr; // owned by the document's sheet; null for an anchor
    std::u32string text;
    std::int32_t pageNumber = 0;
    std::shared_ptr<const LinkTarget> link; // where the text links to; null for none
};

// Code is a block of lines set in a fixed-width font: its line breaks and
// its columns (runs of spaces) are part of the text.
enum class FlowKind { Paragraph, Heading1, Heading2, Heading3, Code };

struct FlowParagraph {
    FlowKind kind = FlowKind::Paragraph;
    bool rightToLeft = false;
    // An item of a list, opened by its label ("1.", "a)", a bullet), whose
    // later lines hang under its text; nested lists count from 1.
    std::int32_t listLevel = 0;    // 0: not a list item
    bool centred = false;          // its lines stand centred in their column (a title page's)
    std::vector<FlowPiece> pieces; // text in logical (reading) order
    // Where its first line stands in the source: the page (0 when not
    // known), the top of the line and its height (page units, y down), so
    // that links to that place can lead to it.
    std::int32_t page = 0;
    float top = 0, lineHeight = 0;
};

// A table: rows of cells, each cell a run of styled text (no page anchors;
// they go before the table). Every row has as many cells as the table has
// columns; a cell left empty on the page is empty here.
struct FlowTable {
    std::vector<std::vector<std::vector<FlowPiece>>> rows; // rows, cells, pieces
    bool rightToLeft = false;
    std::int32_t page = 0; // where it stands in the source, 0 when not known
};

// Receives the flowing book in reading order. Called on the thread that
// feeds the layout; the records are valid only during the call.
class FlowSink
{
  public:
    virtual ~FlowSink() = default;
    // A page begins between two paragraphs.
    virtual void WritePageAnchor(std::int32_t pageNumber) = 0;
    virtual void WriteParagraph(const FlowParagraph& paragraph) = 0;
    // The picture "image-N.png", centred on a line of its own.
    virtual void WriteImage(std::int32_t imageNumber) = 0;
    // A page drawn whole as the picture "image-N.png" (a scan, a slide),
    // named title in the navigation when title (UTF-8) is not empty. By
    // default an ordinary picture.
    virtual void WritePagePicture(std::int32_t imageNumber, const std::string& title)
    {
        (void)title;
        WriteImage(imageNumber);
    }
    // A table; a sink that writes no tables gives each row a paragraph,
    // its cells parted by a tab.
    virtual void WriteTable(const FlowTable& table)
    {
        for (const auto& row : table.rows) {
            FlowParagraph paragraph;
            paragraph.rightToLeft = table.rightToLeft;
            paragraph.page = table.page;
            for (std::size_t cell = 0; cell < row.size(); ++cell) {
                if (cell > 0)
                    paragraph.pieces.push_back(FlowPiece{nullptr, U"\t", 0, nullptr});
                paragraph.pieces.insert(paragraph.pieces.end(), row[cell].begin(), row[cell].end());
            }
            WriteParagraph(paragraph);
        }
    }
};

} // namespace folvara::model
