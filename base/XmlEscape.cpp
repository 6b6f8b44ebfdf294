// SPDX-License-Identifier: AGPL-3.0-or-later
#include "base/XmlEscape.h"

namespace folvara::base
{

// Copies text in runs between the characters to escape, so unaffected stretches are appended
// whole; attributeText wraps the same routine for a quoted value.
void appendEscaped(std::string& out, std::string_view text, bool attribute)
{
    const char* special = attribute ? "&<>\"" : "&<>";
    std::size_t start = 0;
    for (std::size_t at; (at = text.find_first_of(special, start)) != std::string_view::npos; start = at + 1) {
        out.append(text.substr(start, at - start));
        switch (text[at]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Only the quote is left, and it is searched for only in attributes.
        default:
            out += "&quot;";
            break;
        }
    }
    // start equals the length when the last character was escaped; substr then gives an empty
    // tail.
    out.append(text.substr(start));
}

std::string attributeText(std::string_view name, std::string_view value)
{
    std::string out = " ";
    out.append(name).append("=\"");
    appendEscaped(out, value, true);
    out.push_back('"');
    return out;
}

} // namespace folvara::base
