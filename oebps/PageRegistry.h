// SPDX-License-Identifier: AGPL-3.0-or-later
// The record of a book's page files, the source pages each holds and the
// headings of the flowing book, kept while the pages are written; the
// navigation, the links and the package document look places up in it.
//
// One document; throws nothing but std::bad_alloc.
#pragma once

#include "oebps/HeadingPlace.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PageRegistry
{
  public:
    struct Heading {
        std::string file, id, title;
        int level = 1; // 1-3
        HeadingPlace place;
        std::size_t ordinal = 0; // of its id among the anchors and headings, in book order
    };

    // Records a new page file ("page-N.html"), in creation order.
    void AddPageFile(const std::string& name);
    // Records a page written into the page file of that name (ignored for a
    // name that was never added). Anchors and headings are recorded in the
    // order they stand in the book.
    void AddPageNumber(const std::string& name, std::int32_t pageNumber);

    // Records a heading of the flowing book: its element id in the page file
    // of that name, its level (kept to 1-3), its plain text (UTF-8) and where
    // it stood in the source.
    void AddHeading(const std::string& file, const std::string& id, int level, const std::string& title,
                    const HeadingPlace& place);
    // "file#id" of the heading that a link to that place leads to, or empty
    // when none stands there: of the headings on the page, the one nearest y
    // whose top lies from one of its line heights above y to two below
    // (a destination names the top of the view, usually a little above the
    // heading), or the heading that opens the page when y lies anywhere
    // above it. Without a y, the heading that opens the page.
    std::string HeadingAtPlace(std::int32_t pageNumber, std::optional<float> y) const;
    // The heading HeadingAtPlace names, or null.
    const Heading* HeadingNear(std::int32_t pageNumber, std::optional<float> y) const;
    // The heading on that page whose text is the title (maybe after a
    // section number, whatever blanks, punctuation or case they differ in),
    // else the heading at the place, else null.
    const Heading* HeadingTitled(std::int32_t pageNumber, const std::string& title, std::optional<float> y) const;

    // The page file that holds the page, or null.
    const std::string* FileHoldingPage(std::int32_t pageNumber) const;
    // The place in book order of the page's anchor (0 for a page not written).
    std::size_t PageOrdinal(std::int32_t pageNumber) const;

    const std::vector<std::string>& PageFiles() const { return pageFiles_; }
    const std::vector<Heading>& Headings() const { return headings_; }

  private:
    std::vector<std::string> pageFiles_;
    std::map<std::string, std::vector<std::int32_t>> pagesByFile_;
    std::vector<Heading> headings_;
    std::map<std::int32_t, std::size_t> pageOrdinals_; // of each page's first anchor
    std::size_t nextOrdinal_ = 0;
};
