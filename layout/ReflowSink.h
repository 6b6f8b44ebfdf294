// SPDX-License-Identifier: AGPL-3.0-or-later
// The reflow layout as a stage in front of a writer: the engine writes its
// pages into this sink, which lays them out and hands the flowing book to
// the writer's flow input; pictures, the document's facts and the end of the
// document pass through to the writer.
#pragma once

#include "layout/ReflowLayout.h"
#include "model/Flow.h"
#include "model/PageSink.h"

#include <memory>

namespace folvara::layout
{

class ReflowSink : public model::PageSink
{
  public:
    // flow is the writer's own flow input; it lives as long as writer.
    ReflowSink(std::unique_ptr<model::PageSink> writer, model::FlowSink& flow);

    void begin(const model::DocumentFacts& facts) override;
    std::int32_t picture(std::span<const unsigned char> png, std::string* error) override;
    // Lays the page out once the layout has looked a few pages further.
    void page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number) override;
    // Lays out the pages still waiting, then finishes the writer.
    void finish(const TextSheet& sheet, const model::DocumentFacts& facts) override;
    std::string writeError() const override;

  private:
    std::unique_ptr<model::PageSink> writer_;
    ReflowLayout layout_; // writes into the writer's flow input
};

} // namespace folvara::layout
