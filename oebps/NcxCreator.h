// SPDX-License-Identifier: AGPL-3.0-or-later
// The book's navigation: which entries its table of contents lists and
// where each leads, for "toc.ncx" and the EPUB's navigation document alike,
// built on the record of page files, pages and headings (PageRegistry.h)
// that the generator keeps in it while the pages are written. Also writes
// the two package documents from that record ("toc.ncx" through
// NcxWriter.h, "content.opf" through OpfWriter.h).
//
// CNcxCreator's navigation follows the document's outline when it has one,
// else its headings, else lists the page files; CKindleNcxCreator
// (KindleNcxCreator.h) always lists the page files. Owned by the generator;
// one document; throws nothing but std::bad_alloc.
#pragma once

#include "model/DocumentFacts.h"
#include "oebps/EpubDocuments.h"
#include "oebps/PageRegistry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CNcxCreator : public PageRegistry
{
  public:
    virtual ~CNcxCreator() = default;

    // Writes "content.opf" into folder: the metadata, a manifest of the NCX,
    // the style sheet, the page files, these picture files and the cover
    // picture coverImage (none when empty), and the spine (OpfWriter.h). On
    // failure returns false and sets error.
    bool WriteContentOpf(const folvara::oebps::BookMetadata& metadata, const std::string& coverImage,
                         const std::vector<std::string>& pictureFiles, const std::filesystem::path& folder,
                         std::string& error) const;
    // The book's navigation, which "toc.ncx" and the EPUB's navigation
    // document both list: the outline's entries (each at the heading it
    // names on its page, else at the heading at its place, else at the
    // page's anchor, else at the first page file), else the headings, nested
    // by level, else one entry per page file.
    virtual std::vector<folvara::oebps::NavPoint> Navigation(const folvara::model::DocumentFacts& facts) const;
    // Appends Navigation() to out as the navigation points of "toc.ncx".
    void WriteNavMap(const folvara::model::DocumentFacts& facts, std::string& out) const;

  protected:
    // One entry per page file.
    std::vector<folvara::oebps::NavPoint> FileNavigation() const;

  private:
    // Where an outline entry leads.
    struct NavTarget {
        std::string href; // "file#id"; empty for nowhere
        std::int32_t page = 0;
        std::size_t ordinal = 0; // of its anchor in book order
    };

    // The headings, each under the nearest one before it of a smaller level.
    std::vector<folvara::oebps::NavPoint> HeadingNavigation() const;
    // The entry's heading, else its page's anchor, else nowhere. Reading
    // systems want the entries in book order: an entry for the same or a
    // later page that would lead before the entry read before it (its
    // page's anchor above the heading that one found, or a heading whose id
    // stands before the anchors inside it) leads where that one does.
    NavTarget OutlineTarget(const folvara::model::OutlineEntry& entry, const NavTarget& before) const;
    void AddOutlineNavigation(const std::vector<folvara::model::OutlineEntry>& entries, NavTarget& before,
                              std::vector<folvara::oebps::NavPoint>& out) const;
};

// The creator for an NCX kind: 1 CNcxCreator, 2 CKindleNcxCreator, other null.
std::unique_ptr<CNcxCreator> CreateNcxCreator(std::int32_t kind);

// Writes "toc.ncx" into folder: the head with the book's language,
// identifier and title, the creator's navigation map, the tail. On failure
// returns false and sets error.
bool WriteTocNcx(const std::filesystem::path& folder, const CNcxCreator& creator,
                 const folvara::model::DocumentFacts& facts, const folvara::oebps::BookMetadata& metadata,
                 std::string& error);
