// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The MOBI builder: an OPF package in, the bytes of a MOBI book out (MOBI 6
// alone, or joint MOBI 6 + KF8).
#include "mobi/Diagnostics.h"
#include "mobi/NcxIndex.h"
#include "mobi/TextRecords.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folvara::mobi
{

struct BuildOptions {
    Compression compression = Compression::PalmDoc;
    std::optional<std::time_t> timestamp; // the database's dates; now when unset
    // A joint file: the MOBI 6 book followed by a KF8 part for newer readers.
    bool joint = false;
    std::string documentType = "PDOC"; // EXTH 501: "PDOC" personal document, "EBOK" book
};

struct BuiltBook {
    Bytes file;                  // the complete MOBI file
    std::string text;            // the uncompressed text it holds
    std::vector<IndexEntry> toc; // the NCX index entries, in index order
    std::size_t imageCount = 0;  // image records, the cover's thumbnail included
    std::string kf8Text;         // the KF8 part's text (all flows); empty without one
};

// Reads the package at `opfPath` (its spine documents, style sheets, NCX
// and pictures) and builds the book in memory. Every problem is added to
// `diagnostics`; nothing is returned when an error leaves no sound book
// (unreadable package, empty spine, a spine document missing or not
// well-formed). Pictures that cannot be used, a missing NCX or style
// sheet, broken links and unknown media types are warnings.
std::optional<BuiltBook> buildBook(const std::filesystem::path& opfPath, const BuildOptions& options,
                                   Diagnostics& diagnostics);

} // namespace folvara::mobi
