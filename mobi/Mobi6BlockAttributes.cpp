// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Mobi6BlockAttributes.h"

#include "base/XmlEscape.h"
#include "mobi/XmlDocument.h"

#include <cstdio>

using folvara::base::attributeText;

namespace folvara::mobi
{

namespace
{

// "0.75em": a length relative to the block's own font size.
std::string emText(float points, float fontSizePt)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", points / fontSizePt);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text + "em";
}

// The writing direction the element or its nearest ancestor names ("rtl",
// "ltr"); empty when none does.
std::string directionOf(const xmlNode* element)
{
    for (const xmlNode* node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent)
        if (std::string direction = attributeOf(node, "dir"); direction == "rtl" || direction == "ltr")
            return direction;
    return {};
}

} // namespace

std::string mobi6BlockAttributes(std::string_view tag, const ResolvedStyle& style, float spaceAbovePt,
                                 const xmlNode* element)
{
    std::string attributes;
    // MOBI 6 readers know no start and end: a right-to-left block is aligned
    // to the right unless it is centred.
    const std::string direction = directionOf(element);
    std::string align = style.align;
    if (direction == "rtl" && align != "center")
        align = "right";
    if (!direction.empty() && tag != "tr")
        attributes += attributeText("dir", direction);
    if (!align.empty() && tag != "ul" && tag != "ol" && tag != "table" && tag != "tr")
        attributes += attributeText("align", align);
    if (tag == "p")
        attributes += attributeText(
            "width", style.hasIndent && style.indentPt != 0 ? emText(style.indentPt, style.format.sizePt) : "0pt");
    else if (style.hasIndent && style.indentPt != 0 && (tag == "div" || tag[0] == 'h'))
        attributes += attributeText("width", emText(style.indentPt, style.format.sizePt));
    if (spaceAbovePt >= 0.01f * style.format.sizePt &&
        (tag == "p" || tag == "div" || tag[0] == 'h' || tag == "blockquote"))
        attributes += attributeText("height", emText(spaceAbovePt, style.format.sizePt));
    for (std::string_view copied : {"colspan", "rowspan", "valign", "value", "start"})
        if (const std::string value = attributeOf(element, copied); !value.empty())
            attributes += attributeText(copied, value);
    return attributes;
}

} // namespace folvara::mobi
