// SPDX-License-Identifier: AGPL-3.0-or-later
// What a document says about itself, as the engine reads it: information
// entries, the outline and the links of its pages. Writers read these
// instead of asking the document.
#pragma once

#include "model/LinkTarget.h"
#include "model/TextPage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folvara::model
{

struct OutlineEntry {
    std::string title; // UTF-8, as the document gives it
    LinkTarget target;
    std::vector<OutlineEntry> children;
};

struct PageLink {
    Rect box; // on the page, page units
    LinkTarget target;
};

struct DocumentFacts {
    // UTF-8 values of the information entries (PDF: the Info dictionary,
    // else the XMP metadata where Info has none or a file name for a title),
    // whole; empty when absent.
    std::string title;
    std::string author;
    std::string language;
    std::string creationDate; // as the document writes it (PDF: "D:20240131120000Z")
    // The first page's title as printed there (its largest short text), for
    // a document whose information entries name none; empty when the page
    // shows none.
    std::string printedTitle;
    // "urn:uuid:..." derived from the document file's bytes, so the same
    // document always makes a book with the same identifier; empty: unknown.
    std::string identifier;
    // The cover picture as JPEG bytes (the first page drawn to fit the
    // reader's screen); empty when there is none.
    std::vector<unsigned char> coverJpeg;
    std::vector<OutlineEntry> outline;
    // links[n] are the links of page n + 1; pages that were not converted have none.
    std::vector<std::vector<PageLink>> links;
};

} // namespace folvara::model
