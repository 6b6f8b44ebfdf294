// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/XmlElements.h"

#include <cstring>

namespace engine
{

// Finds elements by unprefixed name and gathers their text along MuPDF's own child, sibling and
// parent links: FindElement compares LocalName at each node, and its result, null included, can go
// straight to TextOf.
std::string_view LocalName(fz_xml* node)
{
    const char* tag = fz_xml_tag(node);
    if (!tag)
        return {};
    const char* colon = std::strrchr(tag, ':');
    return colon ? colon + 1 : tag;
}

fz_xml* FindElement(fz_xml* node, std::string_view local)
{
    fz_xml* item = node ? fz_xml_down(node) : nullptr;
    while (item) {
        if (LocalName(item) == local)
            return item;
        if (fz_xml* child = fz_xml_down(item)) {
            item = child;
            continue;
        }
        // Climbs out of finished branches until an ancestor has a next sibling; stopping at node
        // keeps the walk inside its subtree.
        while (item && item != node && !fz_xml_next(item))
            item = fz_xml_up(item);
        item = item && item != node ? fz_xml_next(item) : nullptr;
    }
    return nullptr;
}

std::string TextOf(fz_xml* element)
{
    std::string text;
    // Starting true drops leading blanks; carried across children, it joins "a " and " b" as "a
    // b".
    bool blank = true;
    for (fz_xml* child = element ? fz_xml_down(element) : nullptr; child; child = fz_xml_next(child)) {
        for (const char* piece = fz_xml_text(child); piece && *piece; ++piece) {
            const bool isBlank = *piece == ' ' || *piece == '\t' || *piece == '\r' || *piece == '\n';
            if (isBlank && !blank)
                text += ' ';
            else if (!isBlank)
                text += *piece;
            blank = isBlank;
        }
    }
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace engine
