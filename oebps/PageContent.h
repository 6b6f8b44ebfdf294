// SPDX-License-Identifier: AGPL-3.0-or-later
// The blocks of one page in reading order, handed out one writer at a time.
//
// Text blocks are sorted top first, then left; the pictures come sorted the
// same way, and the two lists are merged (a picture level with a text block
// and not right of it comes first). Lives for one WritePage call; holds
// pointers into the page and the picture list, which must outlive it.
#pragma once

#include "model/TextPage.h"
#include "oebps/BlockWriter.h"
#include "oebps/PageLayoutState.h"
#include "oebps/PictureFiles.h"

#include <cstddef>
#include <memory>
#include <vector>

class CPageContent
{
  public:
    // pictures names the pictures' files; it outlives the content.
    CPageContent(const TextPage& page, const std::vector<PageImage>& images,
                 const folvara::oebps::PictureFiles& pictures);

    // The writer of the next block in reading order; null once the page is done.
    std::unique_ptr<IBlockWriter> NextBlockWriter();

  private:
    std::unique_ptr<IBlockWriter> CreateTextBlockWriter();
    std::unique_ptr<IBlockWriter> CreateImageBlockWriter();

    std::vector<const TextBlock*> textBlocks_;
    const std::vector<PageImage>& images_;
    const folvara::oebps::PictureFiles& pictures_;
    std::size_t nextTextIndex_ = 0;
    std::size_t nextImageIndex_ = 0;
    CPageLayoutState layout_;
};
