// SPDX-License-Identifier: AGPL-3.0-or-later
// Where a heading of the flowing book stood in the source document, so
// that links to that place lead to the heading.
#pragma once

#include <cstdint>

struct HeadingPlace {
    std::int32_t pageNumber = 0; // from 1
    // The top of its first line and that line's height (page units, y down).
    float top = 0, lineHeight = 0;
    bool opensPage = false; // nothing of its page comes before it in the book
};
