// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The second stage of a build: every spine document read and parsed once;
// the MOBI 6 and the KF8 part both walk these trees.
#include "mobi/Diagnostics.h"
#include "mobi/ReadPackage.h"
#include "mobi/XmlDocument.h"

#include <optional>
#include <vector>

namespace folvara::mobi
{

struct ParsedDocument {
    const ManifestItem* item = nullptr;
    XmlDocument xml;
    const xmlNode* body = nullptr; // the <body> element of xml's root
};

// Reads and parses the documents of `book` on all cores, in spine order.
// Nothing (with one error per document, in spine order) when any cannot be
// read, is not well-formed, declares entities or has no <body>.
std::optional<std::vector<ParsedDocument>> parseDocuments(const BookPackage& book, Diagnostics& diagnostics);

} // namespace folvara::mobi
