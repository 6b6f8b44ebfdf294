// What a document says about itself, as the engine reads it: information
// entries, the outline and the links of its pages. Writers read these
// instead of asking the document.
#pragma once

#include "model/TextPage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvara::model
{

// Where a link or outline entry leads.
struct LinkTarget {
    std::int32_t page = 0;   // from 1; 0 when it leads to no page of the document
    std::optional<float> y;  // the place on that page (page units, y down), when the document gives one
    std::string uri;         // an address outside the document (page is 0 then)
    bool unresolved = false; // leads into the document, but to a place that could not be found
};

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
    // UTF-8 values of the information entries, whole; empty when absent.
    std::string title;
    std::string author;
    std::string language;
    std::string creationDate; // as the document writes it (PDF: "D:20240131120000Z")
    std::vector<OutlineEntry> outline;
    // links[n] are the links of page n + 1; pages that were not converted have none.
    std::vector<std::vector<PageLink>> links;
};

} // namespace folvara::model
