// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/ElementRoles.h"

#include <unordered_map>

namespace folvara::mobi
{

// Sorts element names with one fixed table, from which isBlockElement() also takes its answer.
// Matching is exact, so a name must already be in lower case. A name the table lacks counts as
// inline, which lets an unknown element keep its contents instead of vanishing.
ElementRole roleOf(std::string_view name)
{
    using enum ElementCategory;
    // Built on the first call and only read after that; the views point at string literals, which
    // last as long as the program. The tag may differ from the name: section is written as div, dd
    // as blockquote.
    static const std::unordered_map<std::string_view, ElementRole> roles = {
        {"head", {Dropped, {}}},       {"script", {Dropped, {}}},    {"style", {Dropped, {}}},
        {"title", {Dropped, {}}},      {"meta", {Dropped, {}}},      {"link", {Dropped, {}}},
        {"template", {Dropped, {}}},   {"svg", {Dropped, {}}},       {"math", {Dropped, {}}},
        {"object", {Dropped, {}}},     {"embed", {Dropped, {}}},     {"iframe", {Dropped, {}}},
        {"audio", {Dropped, {}}},      {"video", {Dropped, {}}},     {"canvas", {Dropped, {}}},
        {"colgroup", {Dropped, {}}},   {"col", {Dropped, {}}},       {"input", {Dropped, {}}},
        {"select", {Dropped, {}}},     {"textarea", {Dropped, {}}},  {"button", {Dropped, {}}},
        {"p", {Block, "p"}},           {"div", {Block, "div"}},      {"h1", {Block, "h1"}},
        {"h2", {Block, "h2"}},         {"h3", {Block, "h3"}},        {"h4", {Block, "h4"}},
        {"h5", {Block, "h5"}},         {"h6", {Block, "h6"}},        {"blockquote", {Block, "blockquote"}},
        {"ul", {Block, "ul"}},         {"ol", {Block, "ol"}},        {"li", {Block, "li"}},
        {"table", {Block, "table"}},   {"tr", {Block, "tr"}},        {"td", {Block, "td"}},
        {"th", {Block, "th"}},         {"pre", {Block, "div"}},      {"center", {Block, "div"}},
        {"section", {Block, "div"}},   {"article", {Block, "div"}},  {"aside", {Block, "div"}},
        {"header", {Block, "div"}},    {"footer", {Block, "div"}},   {"nav", {Block, "div"}},
        {"main", {Block, "div"}},      {"figure", {Block, "div"}},   {"figcaption", {Block, "div"}},
        {"address", {Block, "div"}},   {"dl", {Block, "div"}},       {"dt", {Block, "div"}},
        {"dd", {Block, "blockquote"}}, {"caption", {Block, "div"}},  {"hgroup", {Block, "div"}},
        {"thead", {Transparent, {}}},  {"tbody", {Transparent, {}}}, {"tfoot", {Transparent, {}}},
    };
    const auto found = roles.find(name);
    // Covers br, hr and img as well, which the flattener then picks out by name.
    return found == roles.end() ? ElementRole{Inline, {}} : found->second;
}

bool isBlockElement(std::string_view name)
{
    const ElementCategory category = roleOf(name).category;
    // The table leaves hr inline, so it is named here. A tbody gives true although its role
    // carries no tag.
    return category == ElementCategory::Block || category == ElementCategory::Transparent || name == "hr";
}

} // namespace folvara::mobi
