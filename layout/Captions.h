// SPDX-License-Identifier: AGPL-3.0-or-later
// The captions of figures and tables: a line that opens with the word for
// a figure or a table and its number ("Figure 3:", "Table 2.1.", "图 1.2:",
// "شکل ۱-۲").
#pragma once

#include "layout/PageLines.h"

namespace folvara::layout
{

// True when the line opens with a caption's label.
bool StartsWithCaptionLabel(const VisualLine& line);

} // namespace folvara::layout
