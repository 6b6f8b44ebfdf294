// SPDX-License-Identifier: AGPL-3.0-or-later
// Writes one text block as one or more paragraphs of styled spans.
//
// Lines are joined inside a paragraph ("&nbsp;" when the style goes on,
// "</span>&nbsp;" and a new span when it changes); inside a line a change of
// style only closes one span and opens the next; a line that starts left of
// where a short line ended (one ending more than ShortLineMargin before the
// text's right edge) starts a new paragraph.
#pragma once

#include "oebps/BlockWriter.h"
#include "oebps/PageLayoutState.h"
#include "oebps/PictureFiles.h"

class CTextBlockWriter : public IBlockWriter
{
  public:
    // Neither the block, the layout state nor the picture files are owned;
    // all outlive the writer.
    CTextBlockWriter(const TextBlock& block, CPageLayoutState& layout, const folvara::oebps::PictureFiles& pictures)
        : block_(block), layout_(layout), pictures_(pictures)
    {
    }
    void WriteBlock(CPageFile& pageFile) override;

  private:
    bool IsBlank() const;
    bool EndsParagraphBefore(const TextLine& line) const;

    const TextBlock& block_;
    CPageLayoutState& layout_;
    const folvara::oebps::PictureFiles& pictures_;
};
