// SPDX-License-Identifier: AGPL-3.0-or-later
// Where a link or outline entry of a document leads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace folvara::model
{

struct LinkTarget {
    std::int32_t page = 0;   // from 1; 0 when it leads to no page of the document
    std::optional<float> y;  // the place on that page (page units, y down), when the document gives one
    std::string uri;         // an address outside the document (page is 0 then)
    bool unresolved = false; // leads into the document, but to a place that could not be found

    bool operator==(const LinkTarget&) const = default;
};

} // namespace folvara::model
