// SPDX-License-Identifier: AGPL-3.0-or-later
// Passes the flowing book on to the writer, adding its text to the book's
// tally on the way (the reflow layout's text reaches the OEBPS folder only
// through the flow).
#pragma once

#include "model/Flow.h"
#include "oebps/TextTally.h"

namespace folvara::oebps
{

class TallyingFlow : public folvara::model::FlowSink
{
  public:
    // Both outlive this object.
    TallyingFlow(folvara::model::FlowSink& writer, TextTally& tally) : writer_(writer), tally_(tally) {}

    void WritePageAnchor(std::int32_t pageNumber) override;
    void WriteParagraph(const folvara::model::FlowParagraph& paragraph) override;
    void WriteImage(std::int32_t imageNumber) override;
    void WritePagePicture(std::int32_t imageNumber, const std::string& title) override;
    void WriteTable(const folvara::model::FlowTable& table) override;

  private:
    folvara::model::FlowSink& writer_;
    TextTally& tally_;
};

} // namespace folvara::oebps
