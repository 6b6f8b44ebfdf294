// SPDX-License-Identifier: AGPL-3.0-or-later
// The title a document's first page prints: the text set largest, when it is
// short and larger than the page's body text (or the page holds little
// else, as a title page does).
#pragma once

#include "model/TextPage.h"

#include <string>

namespace engine
{

// The UTF-8 text of the consecutive lines set in the page's largest size,
// joined by spaces; empty when that text is long (a page of large print),
// holds no letters, is the only size on the page, or is no larger than the
// page's most common size on a page with much text.
std::string PrintedTitle(const TextPage& page);

} // namespace engine
