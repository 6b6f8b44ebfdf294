// SPDX-License-Identifier: AGPL-3.0-or-later
// Passes the flowing book on to the flow writer, picking out the pages that
// are one picture and nothing else (a comic's page, a scanned plate, a
// full-page figure): those get a screen of their own, as the line writer
// gives them, instead of sharing one with the text before them.
#pragma once

#include "model/Flow.h"
#include "oebps/FlowWriter.h"

#include <cstdint>
#include <optional>

namespace folvara::oebps
{

class PagePictureFlow : public folvara::model::FlowSink
{
  public:
    // The writer outlives this object.
    explicit PagePictureFlow(CFlowWriter& writer) : writer_(writer) {}

    void WritePageAnchor(std::int32_t pageNumber) override;
    void WriteParagraph(const folvara::model::FlowParagraph& paragraph) override;
    void WriteImage(std::int32_t imageNumber) override;
    // A page drawn whole always gets its screen.
    void WritePagePicture(std::int32_t imageNumber, const std::string& title) override;
    void WriteTable(const folvara::model::FlowTable& table) override;
    // Writes what is held back, then finishes the writer.
    void Finish();

  private:
    // Writes the picture held back as an ordinary one.
    void ReleaseHeldPicture();

    CFlowWriter& writer_;
    // The page's first picture, held back until it is known whether anything
    // else stands on the page.
    std::optional<std::int32_t> heldPicture_;
    bool pageJustBegan_ = false;
};

} // namespace folvara::oebps
