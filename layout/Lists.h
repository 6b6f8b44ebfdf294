// SPDX-License-Identifier: AGPL-3.0-or-later
// The labels that open the items of a list: a bullet or a dash, or a
// number, a letter or a roman numeral followed by "." or ")" ("1.", "a)",
// "(iv)", "ii."). A label and the gap after it belong to the item's line.
#pragma once

#include "layout/PageLines.h"

#include <string>

namespace folvara::layout
{

// True when the word (no blanks) is a list label.
bool IsListLabel(const std::u32string& word);
// True when the line's first word is a list label.
bool StartsWithListLabel(const VisualLine& line);

} // namespace folvara::layout
