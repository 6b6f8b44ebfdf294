// SPDX-License-Identifier: AGPL-3.0-or-later
// The book's metadata from what the document says about itself, for
// content.opf, toc.ncx and the EPUB's package document.
#pragma once

#include "model/DocumentFacts.h"
#include "oebps/EpubDocuments.h"

#include <string>
#include <string_view>

namespace folvara::oebps
{

// title: the document's (cut to 255 bytes between characters) unless it
// looks like a file name or is fallbackTitle (the file's own name), else the
// title the first page prints, else fallbackTitle, else "none"; author likewise cut; language: the
// document's own when it is a language tag, else guessedLanguage; right to
// left when either language is written that way; date: the
// creation date as "YYYY-MM-DD" (empty without one); identifier: the
// document's, else one derived from the title; modified: now.
BookMetadata bookMetadataOf(const folvara::model::DocumentFacts& facts, const std::string& fallbackTitle,
                            const std::string& guessedLanguage);

// True for a language tag ("ar", "fa-IR", "pa-Arab") whose language or
// script is written from right to left.
bool isRightToLeftLanguage(std::string_view tag);

// "D:20240131120000Z" (PDF) or "2024-01-31T12:00:00Z" (XPS) gives
// "2024-01-31"; a year alone or a year and month give "2024" or "2024-01";
// anything else gives "".
std::string publicationDate(std::string_view creationDate);

// A BCP 47 tag as a document names it ("en_US", " de-DE ") in its usual form
// ("en-US", "de-DE"); "" when it is no language tag.
std::string languageTag(std::string_view language);

} // namespace folvara::oebps
