// SPDX-License-Identifier: AGPL-3.0-or-later
// The reflow layout as a stage in front of a writer: the engine writes its
// pages into this sink, which lays them out and hands the flowing book to
// the writer's flow input; pictures, the document's facts and the end of the
// document pass through to the writer.
#pragma once

#include "layout/ReflowLayout.h"
#include "model/Flow.h"
#include "model/PageSink.h"

#include <map>
#include <memory>
#include <string>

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
    // The page goes through the layout as a page of that one picture, which
    // reaches the writer as a page picture with its title.
    void pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number) override;
    // Lays out the pages still waiting, then finishes the writer.
    void finish(const TextSheet& sheet, const model::DocumentFacts& facts) override;
    std::string writeError() const override;

  private:
    // Passes the flow on, telling the pictures of whole pages apart.
    class PagePictures : public model::FlowSink
    {
      public:
        explicit PagePictures(model::FlowSink& next) : next_(next) {}
        void Add(std::int32_t imageNumber, const std::string& title) { titles_[imageNumber] = title; }
        void WritePageAnchor(std::int32_t pageNumber) override { next_.WritePageAnchor(pageNumber); }
        void WriteParagraph(const model::FlowParagraph& paragraph) override { next_.WriteParagraph(paragraph); }
        void WriteImage(std::int32_t imageNumber) override;
        void WriteTable(const model::FlowTable& table) override { next_.WriteTable(table); }

      private:
        model::FlowSink& next_;
        std::map<std::int32_t, std::string> titles_; // of the page pictures not yet written
    };

    std::unique_ptr<model::PageSink> writer_;
    PagePictures pagePictures_;
    ReflowLayout layout_; // writes into the writer's flow input through pagePictures_
};

} // namespace folvara::layout
