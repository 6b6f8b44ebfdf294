// SPDX-License-Identifier: AGPL-3.0-or-later
// Keeps the page files and the pages they hold, and writes from them the
// navigation map of "toc.ncx" and the package document "content.opf".
//
// CNcxCreator's navigation map follows the document's outline when it has
// one, else lists the page files; CKindleNcxCreator (KindleNcxCreator.h)
// always lists the page files. Owned by the generator; one document; throws
// nothing but std::bad_alloc.
#pragma once

#include "model/DocumentFacts.h"
#include "oebps/EpubDocuments.h"
#include "oebps/HeadingPlace.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CNcxCreator
{
  public:
    virtual ~CNcxCreator() = default;

    // Records a new page file ("page-N.html"), in creation order.
    void AddPageFile(const std::string& name);
    // Records a page written into the page file of that name (ignored for a
    // name that was never added). Anchors and headings are recorded in the
    // order they stand in the book.
    void AddPageNumber(const std::string& name, std::int32_t pageNumber);

    // Records a heading of the flowing book: its element id in the page file
    // of that name, its level (1-3), its plain text (UTF-8) and where it
    // stood in the source.
    void AddHeading(const std::string& file, const std::string& id, int level, const std::string& title,
                    const HeadingPlace& place);
    // "file#id" of the heading that a link to that place leads to, or empty
    // when none stands there: of the headings on the page, the one nearest y
    // whose top lies from one of its line heights above y to two below
    // (a destination names the top of the view, usually a little above the
    // heading), or the heading that opens the page when y lies anywhere
    // above it. Without a y, the heading that opens the page.
    std::string HeadingAtPlace(std::int32_t pageNumber, std::optional<float> y) const;

    // Writes "content.opf" into folder: the metadata (the publication date
    // and the creator only when known), a manifest of the NCX, the style
    // sheet, the page files, these picture files and the cover
    // picture coverImage (none when empty; named the cover in the metadata
    // and the guide), and the spine. On failure returns false and sets error.
    virtual bool WriteContentOpf(const folvara::oebps::BookMetadata& metadata, const std::string& coverImage,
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
    // The page file that holds the page, or null.
    const std::string* FileHoldingPage(std::int32_t pageNumber) const;

    const std::vector<std::string>& PageFiles() const { return pageFiles_; }

  protected:
    // One entry per page file.
    std::vector<folvara::oebps::NavPoint> FileNavigation() const;

  private:
    struct Heading {
        std::string file, id, title;
        int level = 1;
        HeadingPlace place;
        std::size_t ordinal = 0; // of its id among the anchors and headings, in book order
    };
    // Where an outline entry leads.
    struct NavTarget {
        std::string href; // "file#id"; empty for nowhere
        std::int32_t page = 0;
        std::size_t ordinal = 0; // of its anchor in book order
    };

    // The headings, each under the nearest one before it of a smaller level.
    std::vector<folvara::oebps::NavPoint> HeadingNavigation() const;
    // The heading on that page whose text is the title (maybe after a
    // section number), else the heading at the place, else null.
    const Heading* HeadingTarget(std::int32_t pageNumber, const std::string& title, std::optional<float> y) const;
    const Heading* HeadingNear(std::int32_t pageNumber, std::optional<float> y) const;
    // The entry's heading, else its page's anchor, else nowhere. Reading
    // systems want the entries in book order: an entry for the same or a
    // later page that would lead before the entry read before it (its
    // page's anchor above the heading that one found, or a heading whose id
    // stands before the anchors inside it) leads where that one does.
    NavTarget OutlineTarget(const folvara::model::OutlineEntry& entry, const NavTarget& before) const;

    // Numbers the navigation points: ids in pre-order from 1, and the place
    // in the reading order, which entries leading to one target share.
    struct NavNumbering {
        int id = 1, nextOrder = 1;
        std::map<std::string, int> orderOfTarget;
    };
    // The points, with their children, at depth (1 for the top level).
    void WriteNavPoints(const std::vector<folvara::oebps::NavPoint>& points, int depth, NavNumbering& numbering,
                        std::string& out) const;
    void AddOutlineNavigation(const std::vector<folvara::model::OutlineEntry>& entries, NavTarget& before,
                              std::vector<folvara::oebps::NavPoint>& out) const;

    std::vector<std::string> pageFiles_;
    std::map<std::string, std::vector<std::int32_t>> pagesByFile_;
    std::vector<Heading> headings_;
    std::map<std::int32_t, std::size_t> pageOrdinals_; // of each page's first anchor
    std::size_t nextOrdinal_ = 0;
};

// The creator for an NCX kind: 1 CNcxCreator, 2 CKindleNcxCreator, other null.
std::unique_ptr<CNcxCreator> CreateNcxCreator(std::int32_t kind);

// Writes "toc.ncx" into folder: the head with the book's language,
// identifier and title, the creator's navigation map, the tail. On failure
// returns false and sets error.
bool WriteTocNcx(const std::filesystem::path& folder, const CNcxCreator& creator,
                 const folvara::model::DocumentFacts& facts, const folvara::oebps::BookMetadata& metadata,
                 std::string& error);
