// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/ReflowSink.h"

namespace folvara::layout
{

// Members are built in the order the class declares them: layout_ keeps a reference to
// pagePictures_, so it must stay declared after it.
ReflowSink::ReflowSink(std::unique_ptr<model::PageSink> writer, model::FlowSink& flow)
    : writer_(std::move(writer)), pagePictures_(flow), layout_(pagePictures_)
{
}

void ReflowSink::PagePictures::WriteImage(std::int32_t imageNumber)
{
    const auto title = titles_.find(imageNumber);
    if (title == titles_.end()) {
        next_.WriteImage(imageNumber);
        return;
    }
    // The title is passed straight from the map entry, so the entry can be erased only after the
    // call.
    next_.WritePagePicture(imageNumber, title->second);
    titles_.erase(title);
}

void ReflowSink::begin(const model::DocumentFacts& facts)
{
    writer_->begin(facts);
}

std::int32_t ReflowSink::picture(std::span<const unsigned char> png, std::string* error)
{
    return writer_->picture(png, error);
}

void ReflowSink::page(const TextPage& page, const std::vector<PageImage>& images, std::int32_t number)
{
    layout_.AddPage(page, images, number);
}

void ReflowSink::pagePicture(std::int32_t imageNumber, const std::string& title, std::int32_t number)
{
    // The title goes in before the page, since the layout looks it up by image number whenever it
    // writes the picture, perhaps pages later.
    pagePictures_.Add(imageNumber, title);
    layout_.AddPage(TextPage{}, {PageImage{Rect{}, imageNumber}}, number);
}

void ReflowSink::finish(const TextSheet& sheet, const model::DocumentFacts& facts)
{
    // This must come before the writer's finish, as it can still send paragraphs and pictures to
    // the flow.
    layout_.Finish();
    writer_->finish(sheet, facts);
}

std::string ReflowSink::writeError() const
{
    return writer_->writeError();
}

} // namespace folvara::layout
