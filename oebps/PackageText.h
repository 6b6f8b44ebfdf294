// SPDX-License-Identifier: AGPL-3.0-or-later
// Small text helpers that the package documents ("toc.ncx", "content.opf")
// share. Throws nothing but std::bad_alloc.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace folvara::oebps
{

// A placeholder of a document template ("##Title##") and its value.
using Placeholder = std::pair<std::string_view, std::string>;

// The template with the values in place of their placeholders, put in one
// pass, so that a value which happens to hold a placeholder's text stays as
// it is.
std::string fillTemplate(std::string_view text, std::initializer_list<Placeholder> placeholders);

// A file's name before its last "." ("page-3.html" gives "page-3"): the
// id the package documents give the file.
std::string_view withoutExtension(std::string_view name);

} // namespace folvara::oebps
