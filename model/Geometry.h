// SPDX-License-Identifier: AGPL-3.0-or-later
// Arithmetic on the page's rectangles.
#pragma once

#include "model/TextPage.h"

#include <algorithm>

// The smallest rectangle that holds both.
inline Rect Union(const Rect& a, const Rect& b)
{
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
