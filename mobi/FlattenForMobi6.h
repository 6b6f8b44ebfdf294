// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The third stage of a build: the parsed documents flattened into the one
// flow of a MOBI 6 book.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"
#include "mobi/ParseDocuments.h"
#include "mobi/ReadPackage.h"
#include "mobi/StyleSheetFiles.h"

#include <vector>

namespace folvara::mobi
{

// The documents in spine order, a page break between each two. Style
// sheets come from `styleSheets`, which the KF8 part reads again.
BookFlow flattenForMobi6(const BookPackage& book, const std::vector<ParsedDocument>& documents,
                         StyleSheetFiles& styleSheets, Diagnostics& diagnostics);

} // namespace folvara::mobi
