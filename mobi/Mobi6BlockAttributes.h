// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The attributes MOBI 6 readers understand on a block tag: alignment, the
// first-line indent as width, the space above as height, and the table and
// list attributes copied from the source.
#include "mobi/StyleCascade.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace folvara::mobi
{

// The attribute text (each with a leading space) of the block `tag` written
// for `element` in `style`; `spaceAbovePt` is the space the block keeps
// from the one before it (the larger of their margins, plus padding).
std::string mobi6BlockAttributes(std::string_view tag, const ResolvedStyle& style, float spaceAbovePt,
                                 const xmlNode* element);

} // namespace folvara::mobi
