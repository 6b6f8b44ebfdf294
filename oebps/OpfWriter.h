// SPDX-License-Identifier: AGPL-3.0-or-later
// The package document "content.opf" (OPF 2.0) the MOBI builder reads: the
// book's metadata, a manifest of every file of the package and the spine of
// its page files.
//
// Throws nothing but std::bad_alloc.
#pragma once

#include "oebps/EpubDocuments.h"

#include <filesystem>
#include <string>
#include <vector>

namespace folvara::oebps
{

// The files a package document lists besides the NCX and the style sheet.
struct OpfFiles {
    const std::vector<std::string>& pageFiles;    // in reading order
    const std::vector<std::string>& pictureFiles; // "image-N.png", "image-N.jpg" ...
    const std::string& coverImage;                // the cover picture; empty: none
};

// The whole "content.opf": the metadata (the publication date and the
// creator only when known), a manifest of the NCX, the style sheet, the
// page files, the pictures and the cover picture (named the cover in the
// metadata and the guide), and the spine.
std::string opfDocument(const BookMetadata& metadata, const OpfFiles& files);

// Writes opfDocument into folder's "content.opf". On failure returns false
// and sets error.
bool writeOpfDocument(const std::filesystem::path& folder, const BookMetadata& metadata, const OpfFiles& files,
                      std::string& error);

} // namespace folvara::oebps
