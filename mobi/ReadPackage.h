// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The first stage of a build: the package document read, its spine
// documents found.
#include "mobi/BookFlow.h"
#include "mobi/Diagnostics.h"
#include "mobi/OpfPackage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace folvara::mobi
{

struct BookPackage {
    OpfPackage package;
    // The spine's documents: the linear ones in spine order, then the
    // others; each once. Point into package.manifest.
    std::vector<const ManifestItem*> documents;
    std::unordered_set<std::string> documentNames;
};

// Reads the OPF package at `opfPath` and picks its spine documents. Nothing
// (with errors reported) when the package cannot be read, the spine is
// empty or names an item that is missing or no document. The package stays
// at one address, as `documents` point into it.
std::unique_ptr<BookPackage> readPackage(const std::filesystem::path& opfPath, Diagnostics& diagnostics);

// Warns about what the manifest lists beyond the files the book uses (the
// documents, the pictures of `flow`, the NCX): unknown media types and
// missing files. Files the book reads report their own problems.
void reportUnusedManifestItems(const BookPackage& book, const BookFlow& flow, Diagnostics& diagnostics);

// Media types of the package.
bool isDocumentType(const std::string& mediaType);
bool isPictureType(const std::string& mediaType);

} // namespace folvara::mobi
