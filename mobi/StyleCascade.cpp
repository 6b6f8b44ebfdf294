// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/StyleCascade.h"

#include "mobi/Ascii.h"
#include "mobi/CssValues.h"
#include "mobi/XmlDocument.h"

#include <algorithm>
#include <charconv>

namespace folvara::mobi
{

namespace
{

// Works out the style of an element from its parent's style, its tag name, the style sheet and its
// style attribute, in that order, so that later steps override earlier ones. styleOf does this
// once for each distinct combination: it keeps the results in styles_, hands out indexes into it
// and finds repeats through cache_. An element's index is then passed as parentStyle for its
// children, so parents must be resolved first. applyDefaults covers what the tag name implies, and
// applyDeclaration applies one CSS declaration at a time.
void applyDefaults(std::string_view name, ResolvedStyle& style)
{
    InlineFormat& f = style.format;
    if (name == "b" || name == "strong" || name == "th")
        f.bold = true;
    else if (name == "i" || name == "em" || name == "cite" || name == "var" || name == "dfn")
        f.italic = true;
    else if (name == "u" || name == "ins")
        f.underline = true;
    else if (name == "s" || name == "strike" || name == "del")
        f.strike = true;
    else if (name == "sub")
        f.vertical = -1;
    else if (name == "sup")
        f.vertical = 1;
    else if (name == "tt" || name == "code" || name == "kbd" || name == "samp")
        f.monospace = true;
    else if (name == "pre")
        f.monospace = style.preformatted = true;
    else if (name == "small")
        f.sizePt /= 1.2f;
    else if (name == "big")
        f.sizePt *= 1.2f;
    else if (name == "center")
        style.align = "center";
}

// Properties not named here are ignored. A font size is worked out from the parent's size, so what
// a small or big tag did to f.sizePt does not count twice; other lengths use the element's own
// size as it stands at that moment.
void applyDeclaration(const CssDeclaration& d, ResolvedStyle& style, float parentSizePt)
{
    InlineFormat& f = style.format;
    const std::string& p = d.property;
    const std::string value = asciiLowered(d.value);
    if (p == "font-size") {
        if (const auto size = fontSizeInPoints(value, parentSizePt))
            f.sizePt = *size;
    } else if (p == "font-weight") {
        int weight = 0;
        // A keyword leaves weight at 0, so "bold" matches by name, "700" by number, and "normal"
        // or "500" turns bold off.
        std::from_chars(value.data(), value.data() + value.size(), weight);
        f.bold = value == "bold" || value == "bolder" || weight >= 600;
    } else if (p == "font-style") {
        f.italic = value == "italic" || value == "oblique";
    } else if (p == "font-family") {
        f.monospace = value.find("mono") != std::string::npos || value.find("courier") != std::string::npos;
    } else if (p == "color") {
        if (const auto color = parseColor(value))
            f.color = *color;
    } else if (p == "text-decoration" || p == "text-decoration-line") {
        // Both flags are set from the one value, so "none" clears an underline that came from the
        // tag or the parent.
        f.underline = value.find("underline") != std::string::npos;
        f.strike = value.find("line-through") != std::string::npos;
    } else if (p == "vertical-align") {
        f.vertical = value == "super" ? 1 : (value == "sub" ? -1 : 0);
    } else if (p == "text-align") {
        if (value == "left" || value == "start")
            style.align = "left";
        else if (value == "right" || value == "end")
            style.align = "right";
        else if (value == "center" || value == "justify")
            style.align = value;
    } else if (p == "text-indent") {
        if (const auto indent = lengthInPoints(value, f.sizePt)) {
            // Unlike margins, an indent may be negative. hasIndent tells an indent of zero that
            // was asked for from none given.
            style.indentPt = *indent;
            style.hasIndent = true;
        }
    } else if (p == "display") {
        style.hidden = value == "none";
    } else if (p == "white-space") {
        style.preformatted = value == "pre" || value == "pre-wrap";
    } else if (p == "margin" || p == "padding") {
        // Only top and bottom are kept. Each is set on its own, so a side that gives no length
        // leaves its field alone, and a negative one becomes 0.
        const auto sides = boxSides(value);
        if (sides.empty())
            return;
        const auto top = lengthInPoints(sides[0], f.sizePt);
        const auto bottom = lengthInPoints(sides[2], f.sizePt);
        float& topField = p == "margin" ? style.marginTopPt : style.paddingTopPt;
        float& bottomField = p == "margin" ? style.marginBottomPt : style.paddingBottomPt;
        if (top)
            topField = std::max(0.0f, *top);
        if (bottom)
            bottomField = std::max(0.0f, *bottom);
    } else if (p == "margin-top" || p == "margin-bottom" || p == "padding-top" || p == "padding-bottom") {
        const auto length = lengthInPoints(value, f.sizePt);
        if (!length)
            return;
        // The outer test lets in just four names, so the last branch can only be padding-bottom.
        float& field = p == "margin-top"      ? style.marginTopPt
                       : p == "margin-bottom" ? style.marginBottomPt
                       : p == "padding-top"   ? style.paddingTopPt
                                              : style.paddingBottomPt;
        field = std::max(0.0f, *length);
    }
}

} // namespace

// Index 0 holds the default style, so there is a valid parentStyle to pass before styleOf has been
// called.
StyleCascade::StyleCascade()
{
    styles_.push_back(ResolvedStyle{});
}

// parentStyle must be 0 or an index this cascade returned, as it is not checked. The sheet is
// known to the cache by its address, so it must stay in place and unchanged while the cascade is
// in use.
std::uint32_t StyleCascade::styleOf(const xmlNode* element, std::string_view name, std::uint32_t parentStyle,
                                    const CssStyleSheet& sheet)
{
    const std::string classes = attributeOf(element, "class");
    const std::string inline_ = attributeOf(element, "style");
    std::string key = std::to_string(parentStyle);
    // The separators keep neighbouring parts from running together: name "a" with class "bc" must
    // not match name "ab" with class "c".
    key.append("\x1f").append(name).append("\x1f").append(classes).append("\x1f").append(inline_);
    key.append("\x1f").append(std::to_string(reinterpret_cast<std::uintptr_t>(&sheet)));
    if (const auto found = cache_.find(key); found != cache_.end())
        return found->second;

    // Use this reference only above the push_back below, which in a vector may move the elements.
    const ResolvedStyle& parent = styles_[parentStyle];
    ResolvedStyle style;
    // Only these fields are inherited; margins, padding and hidden start from their defaults, so a
    // child of a hidden element is not marked hidden itself.
    style.format = parent.format;
    style.align = parent.align;
    style.indentPt = parent.indentPt;
    style.hasIndent = parent.hasIndent;
    style.preformatted = parent.preformatted;
    applyDefaults(name, style);

    std::vector<const CssDeclaration*> declarations;
    sheet.collect(name, asciiWords(classes), declarations);
    for (const CssDeclaration* declaration : declarations)
        applyDeclaration(*declaration, style, parent.format.sizePt);
    // Applied last, so the attribute wins: a b element is made bold by its tag, and "font-weight:
    // normal" here undoes it.
    if (!inline_.empty())
        for (const CssDeclaration& declaration : parseDeclarations(inline_))
            applyDeclaration(declaration, style, parent.format.sizePt);

    styles_.push_back(std::move(style));
    const auto index = static_cast<std::uint32_t>(styles_.size() - 1);
    cache_.emplace(std::move(key), index);
    return index;
}

} // namespace folvara::mobi
