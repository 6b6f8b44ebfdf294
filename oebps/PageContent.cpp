// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PageContent.h"

#include "model/Geometry.h"
#include "oebps/ImageBlockWriter.h"
#include "oebps/TextBlockWriter.h"

#include <algorithm>

// Merges a page's text blocks and pictures into one reading order. The constructor gathers the
// union of the text boxes and sorts pointers to the blocks, leaving the page itself untouched;
// NextBlockWriter then compares the heads of both lists and creates a writer for the earlier one.
// Each index moves on as its writer is created, so every block is handed out once. The text
// writers are all given the same layout state.
CPageContent::CPageContent(const TextPage& page, const std::vector<PageImage>& images,
                           const folvara::oebps::PictureFiles& pictures)
    : images_(images), pictures_(pictures)
{
    textBlocks_.reserve(page.blocks.size());
    for (const TextBlock& block : page.blocks) {
        if (textBlocks_.empty()) {
            // The first box starts the union, so the default box never enters it.
            layout_.contentBox = block.box;
        } else {
            layout_.contentBox = Union(layout_.contentBox, block.box);
        }
        textBlocks_.push_back(&block);
    }
    std::sort(textBlocks_.begin(), textBlocks_.end(),
              [](const TextBlock* a, const TextBlock* b) { return ComesBefore(a->box, b->box); });
}

std::unique_ptr<IBlockWriter> CPageContent::NextBlockWriter()
{
    if (nextTextIndex_ < textBlocks_.size()) {
        if (nextImageIndex_ >= images_.size())
            return CreateTextBlockWriter();
        // On equal top-left corners the picture goes first.
        const Rect& image = images_[nextImageIndex_].box;
        const Rect& text = textBlocks_[nextTextIndex_]->box;
        if (ComesBefore(text, image))
            return CreateTextBlockWriter();
    }
    // Reached when the picture comes first or no text is left. With the pictures used up as well
    // this returns null, which ends the page.
    return CreateImageBlockWriter();
}

std::unique_ptr<IBlockWriter> CPageContent::CreateTextBlockWriter()
{
    if (nextTextIndex_ >= textBlocks_.size())
        return nullptr;
    return std::make_unique<CTextBlockWriter>(*textBlocks_[nextTextIndex_++], layout_, pictures_);
}

std::unique_ptr<IBlockWriter> CPageContent::CreateImageBlockWriter()
{
    if (nextImageIndex_ >= images_.size())
        return nullptr;
    return std::make_unique<CImageBlockWriter>(pictures_.name(images_[nextImageIndex_++].number));
}
