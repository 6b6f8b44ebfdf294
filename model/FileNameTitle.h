// SPDX-License-Identifier: AGPL-3.0-or-later
// Titles that only name a file: what a document's information entry often
// holds when the program that made it copied the name of its source.
#pragma once

#include <string_view>

namespace folvara::model
{

// True when title ends in the extension of a source or print file (".tex",
// ".dvi", ".doc", ".pdf" and the like, in any case), as "Microsoft Word -
// report.doc" or "thesis.dvi" do. Such a title says nothing a reader wants.
bool looksLikeFileName(std::string_view title);

} // namespace folvara::model
