// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/TallyingFlow.h"

namespace folvara::oebps
{

void TallyingFlow::WritePageAnchor(std::int32_t pageNumber)
{
    writer_.WritePageAnchor(pageNumber);
}

void TallyingFlow::WriteParagraph(const folvara::model::FlowParagraph& paragraph)
{
    // Each character is counted under its own piece's style, so a paragraph of mixed styles is
    // split among them.
    for (const folvara::model::FlowPiece& piece : paragraph.pieces)
        for (const char32_t c : piece.text)
            tally_.add(static_cast<std::int32_t>(c), piece.style);
    tally_.endLine();
    writer_.WriteParagraph(paragraph);
}

void TallyingFlow::WriteImage(std::int32_t imageNumber)
{
    writer_.WriteImage(imageNumber);
}

void TallyingFlow::WritePagePicture(std::int32_t imageNumber, const std::string& title)
{
    // The title goes to the writer only; it is not counted in the tally.
    writer_.WritePagePicture(imageNumber, title);
}

void TallyingFlow::WriteTable(const folvara::model::FlowTable& table)
{
    // A whole row counts as one line: the text of its cells runs on without a break, and endLine
    // comes once after the last cell, even when the row is empty.
    for (const auto& row : table.rows) {
        for (const auto& cell : row)
            for (const folvara::model::FlowPiece& piece : cell)
                for (const char32_t c : piece.text)
                    tally_.add(static_cast<std::int32_t>(c), piece.style);
        tally_.endLine();
    }
    writer_.WriteTable(table);
}

} // namespace folvara::oebps
