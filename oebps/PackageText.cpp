// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/PackageText.h"

#include <algorithm>

namespace folvara::oebps
{

// Fills document templates in a single scan from left to right and cuts file names down to ids.
// Where several placeholders match at one position, the first listed wins; a placeholder must not
// be empty, as it would match everywhere without moving the scan on.
std::string fillTemplate(std::string_view text, std::initializer_list<Placeholder> placeholders)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto match = std::find_if(placeholders.begin(), placeholders.end(), [&](const Placeholder& p) {
            return text.substr(pos, p.first.size()) == p.first;
        });
        if (match != placeholders.end()) {
            out += match->second;
            pos += match->first.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::string_view withoutExtension(std::string_view name)
{
    // Only the last dot counts: "a.b.html" gives "a.b". The result is a view into name's
    // characters.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

} // namespace folvara::oebps
