// SPDX-License-Identifier: AGPL-3.0-or-later
// Helpers for the OEBPS writers' tests (TemporaryFolder comes with them):
// reading files back, checking them with libxml2, building text pages by
// hand.
#pragma once

#include "model/TextPage.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace oebps_test
{

std::string ReadFile(const std::filesystem::path& path);

// Empty when the bytes are well-formed XML, else libxml2's first error.
// Undeclared entities (the XHTML DTD's &nbsp;) are allowed: the DTD is not
// fetched.
std::string XmlProblem(const std::string& bytes);

// Text pages by hand. Characters are spread evenly over the span's box.
TextSpan Span(const TextStyle* style, std::u32string_view text, Rect box = {});
TextLine Line(Rect box, std::vector<TextSpan> spans);
// A block whose box is the union of its lines' boxes.
TextBlock Block(std::vector<TextLine> lines);

// The part of a page file between the page's anchor line and the footer.
std::string PageBody(const std::string& pageFile, int pageNumber);

} // namespace oebps_test
