// SPDX-License-Identifier: AGPL-3.0-or-later
// Marks the text that a page's links cover: the characters whose middle
// lies inside a link's box get that link, and spans are split where the
// link changes, so writers can wrap exactly the linked words.
#pragma once

#include "model/DocumentFacts.h"
#include "model/TextPage.h"

#include <vector>

namespace engine
{

// Where links overlap, the first in the page's order wins. Links that lead
// nowhere (no page, no address) mark nothing. May throw std::bad_alloc.
void MarkLinkedText(TextPage& page, const std::vector<folvara::model::PageLink>& links);

} // namespace engine
