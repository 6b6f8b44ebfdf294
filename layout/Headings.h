// What a heading is not: a section number or a page number standing alone
// ("1", "1.6", "iii") is part of the heading beside it or no heading at all.
#pragma once

#include "model/Flow.h"

namespace folvara::layout
{

// True when the paragraph's text is only a number (arabic digits with dots,
// or a lower-case roman numeral) and the punctuation around it.
bool IsBareNumber(const model::FlowParagraph& paragraph);

} // namespace folvara::layout
