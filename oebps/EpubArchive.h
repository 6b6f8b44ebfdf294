// SPDX-License-Identifier: AGPL-3.0-or-later
// Packs an OEBPS folder that holds an EPUB's package and navigation
// documents (see EpubDocuments.h) into an EPUB file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace folvara::oebps
{

// Writes `target` as a zip archive: "mimetype" first and stored, then
// META-INF/container.xml, then every regular file of `folder` under "OEBPS/"
// (the MOBI builder's "content.opf" left out), page files (".html", ".xhtml") turned
// into EPUB 3 content documents titled `bookTitle` where they have no title.
// The archive is written under a temporary name beside `target` and renamed
// at the end, so `target` is either complete or untouched. False with a
// one-line reason in `error` on failure.
bool writeEpubArchive(const std::filesystem::path& folder, const std::filesystem::path& target,
                      std::string_view bookTitle, std::string& error);

} // namespace folvara::oebps
