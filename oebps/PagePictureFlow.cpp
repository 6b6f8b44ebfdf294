// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PagePictureFlow.h"

namespace folvara::oebps
{

// Holds back a picture that comes first on its page until the next call shows whether it stands
// alone. A new page anchor or Finish proves it did, and it gets a screen of its own; any other
// content releases it as an ordinary picture. It goes out before that next item, so the book's
// order is kept.
void PagePictureFlow::WritePageAnchor(std::int32_t pageNumber)
{
    // The held picture was all its page held.
    if (heldPicture_) {
        writer_.WritePagePicture(*heldPicture_);
        heldPicture_.reset();
    }
    pageJustBegan_ = true;
    writer_.WritePageAnchor(pageNumber);
}

void PagePictureFlow::WriteParagraph(const folvara::model::FlowParagraph& paragraph)
{
    ReleaseHeldPicture();
    pageJustBegan_ = false;
    writer_.WriteParagraph(paragraph);
}

void PagePictureFlow::WriteImage(std::int32_t imageNumber)
{
    ReleaseHeldPicture();
    // After an anchor, picture 4 is held; if picture 5 follows, 4 is released and both are written
    // as ordinary ones, since the flag is already cleared.
    if (pageJustBegan_)
        heldPicture_ = imageNumber;
    else
        writer_.WriteImage(imageNumber);
    pageJustBegan_ = false;
}

void PagePictureFlow::WritePagePicture(std::int32_t imageNumber, const std::string& title)
{
    ReleaseHeldPicture();
    pageJustBegan_ = false;
    writer_.WritePagePicture(imageNumber, title);
}

void PagePictureFlow::WriteTable(const folvara::model::FlowTable& table)
{
    ReleaseHeldPicture();
    pageJustBegan_ = false;
    writer_.WriteTable(table);
}

void PagePictureFlow::Finish()
{
    // No anchor follows the last page, so its held picture is settled before the writer finishes.
    if (heldPicture_) {
        writer_.WritePagePicture(*heldPicture_);
        heldPicture_.reset();
    }
    writer_.Finish();
}

void PagePictureFlow::ReleaseHeldPicture()
{
    if (!heldPicture_)
        return;
    writer_.WriteImage(*heldPicture_);
    heldPicture_.reset();
}

} // namespace folvara::oebps
