// SPDX-License-Identifier: AGPL-3.0-or-later
// The layout facts a page's text block writers share.
#pragma once

#include "model/TextPage.h"

struct CPageLayoutState {
    // A line that ends more than this short of the text's right edge ends
    // its paragraph.
    static constexpr float ShortLineMargin = 12.0f;
    // Union of the boxes of all text blocks of the page; all 0 without text.
    Rect contentBox;
    // Box of the line most recently written on the page.
    Rect previousLineBox;
};
