#include "mobi/HtmlFlattener.h"

#include "mobi/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace folvara::mobi
{

struct HtmlFlattener::Style {
    // Inherited.
    InlineFormat format;
    std::string align;
    float indentPt = 0;
    bool hasIndent = false;
    bool preformatted = false;
    // Not inherited.
    float marginTopPt = 0;
    float marginBottomPt = 0;
    float paddingTopPt = 0;
    float paddingBottomPt = 0;
    bool hidden = false;
};

namespace
{

constexpr float kMediumPt = 12.0f;

enum class Category { Dropped, Block, Transparent, Inline };

struct ElementRole {
    Category category;
    std::string_view blockTag; // the MOBI 6 tag a block is written as
};

ElementRole roleOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, ElementRole> roles = {
        {"head", {Category::Dropped, {}}},      {"script", {Category::Dropped, {}}},
        {"style", {Category::Dropped, {}}},     {"title", {Category::Dropped, {}}},
        {"meta", {Category::Dropped, {}}},      {"link", {Category::Dropped, {}}},
        {"template", {Category::Dropped, {}}},  {"svg", {Category::Dropped, {}}},
        {"math", {Category::Dropped, {}}},      {"object", {Category::Dropped, {}}},
        {"embed", {Category::Dropped, {}}},     {"iframe", {Category::Dropped, {}}},
        {"audio", {Category::Dropped, {}}},     {"video", {Category::Dropped, {}}},
        {"canvas", {Category::Dropped, {}}},    {"colgroup", {Category::Dropped, {}}},
        {"col", {Category::Dropped, {}}},       {"input", {Category::Dropped, {}}},
        {"select", {Category::Dropped, {}}},    {"textarea", {Category::Dropped, {}}},
        {"button", {Category::Dropped, {}}},    {"p", {Category::Block, "p"}},
        {"div", {Category::Block, "div"}},      {"h1", {Category::Block, "h1"}},
        {"h2", {Category::Block, "h2"}},        {"h3", {Category::Block, "h3"}},
        {"h4", {Category::Block, "h4"}},        {"h5", {Category::Block, "h5"}},
        {"h6", {Category::Block, "h6"}},        {"blockquote", {Category::Block, "blockquote"}},
        {"ul", {Category::Block, "ul"}},        {"ol", {Category::Block, "ol"}},
        {"li", {Category::Block, "li"}},        {"table", {Category::Block, "table"}},
        {"tr", {Category::Block, "tr"}},        {"td", {Category::Block, "td"}},
        {"th", {Category::Block, "th"}},        {"pre", {Category::Block, "div"}},
        {"center", {Category::Block, "div"}},   {"section", {Category::Block, "div"}},
        {"article", {Category::Block, "div"}},  {"aside", {Category::Block, "div"}},
        {"header", {Category::Block, "div"}},   {"footer", {Category::Block, "div"}},
        {"nav", {Category::Block, "div"}},      {"main", {Category::Block, "div"}},
        {"figure", {Category::Block, "div"}},   {"figcaption", {Category::Block, "div"}},
        {"address", {Category::Block, "div"}},  {"dl", {Category::Block, "div"}},
        {"dt", {Category::Block, "div"}},       {"dd", {Category::Block, "blockquote"}},
        {"caption", {Category::Block, "div"}},  {"hgroup", {Category::Block, "div"}},
        {"thead", {Category::Transparent, {}}}, {"tbody", {Category::Transparent, {}}},
        {"tfoot", {Category::Transparent, {}}},
    };
    const auto found = roles.find(name);
    return found == roles.end() ? ElementRole{Category::Inline, {}} : found->second;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// A CSS length in points. `emBase` is the font size em refers to; percent
// values are only meaningful for font sizes (`percentBase`).
std::optional<float> lengthInPoints(std::string_view text, float emBase,
                                    std::optional<float> percentBase = std::nullopt)
{
    float number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [rest, error] = std::from_chars(begin, end, number);
    if (error != std::errc())
        return std::nullopt;
    const std::string unit = lowered(std::string_view(rest, static_cast<std::size_t>(end - rest)));
    if (unit == "pt")
        return number;
    if (unit == "px")
        return number * 0.75f;
    if (unit == "em")
        return number * emBase;
    if (unit == "ex")
        return number * emBase * 0.5f;
    if (unit == "rem")
        return number * kMediumPt;
    if (unit == "in")
        return number * 72.0f;
    if (unit == "cm")
        return number * 72.0f / 2.54f;
    if (unit == "mm")
        return number * 72.0f / 25.4f;
    if (unit == "pc")
        return number * 12.0f;
    if (unit == "%")
        return percentBase ? std::optional<float>(number / 100.0f * *percentBase) : std::nullopt;
    if (unit.empty() && number == 0)
        return 0.0f;
    return std::nullopt;
}

std::optional<float> fontSizeInPoints(std::string_view value, float parentPt)
{
    static const std::unordered_map<std::string_view, float> keywords = {
        {"xx-small", 7.0f}, {"x-small", 7.5f},  {"small", 10.0f},    {"medium", 12.0f},
        {"large", 13.5f},   {"x-large", 18.0f}, {"xx-large", 24.0f},
    };
    const std::string key = lowered(value);
    if (const auto found = keywords.find(key); found != keywords.end())
        return found->second;
    if (key == "smaller")
        return parentPt / 1.2f;
    if (key == "larger")
        return parentPt * 1.2f;
    const auto size = lengthInPoints(value, parentPt, parentPt);
    if (size && *size > 0)
        return size;
    return std::nullopt;
}

std::optional<std::uint32_t> parseColor(std::string_view value)
{
    static const std::unordered_map<std::string_view, std::uint32_t> named = {
        {"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0xFF0000},    {"green", 0x008000},  {"blue", 0x0000FF},
        {"yellow", 0xFFFF00}, {"gray", 0x808080},    {"grey", 0x808080},   {"silver", 0xC0C0C0}, {"maroon", 0x800000},
        {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"lime", 0x00FF00},   {"olive", 0x808000},  {"navy", 0x000080},
        {"teal", 0x008080},   {"aqua", 0x00FFFF},    {"orange", 0xFFA500},
    };
    const std::string text = lowered(value);
    if (const auto found = named.find(text); found != named.end())
        return found->second;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (!text.empty() && text[0] == '#') {
        std::uint32_t color = 0;
        if (text.size() == 7) {
            for (std::size_t i = 1; i < 7; ++i) {
                if (hex(text[i]) < 0)
                    return std::nullopt;
                color = color * 16 + static_cast<std::uint32_t>(hex(text[i]));
            }
            return color;
        }
        if (text.size() == 4) {
            for (std::size_t i = 1; i < 4; ++i) {
                if (hex(text[i]) < 0)
                    return std::nullopt;
                color = color * 256 + static_cast<std::uint32_t>(hex(text[i]) * 17);
            }
            return color;
        }
        return std::nullopt;
    }
    if (text.rfind("rgb(", 0) == 0 && text.back() == ')') {
        std::uint32_t color = 0;
        int channels = 0;
        std::string_view inside = std::string_view(text).substr(4, text.size() - 5);
        for (std::string_view part : words([&] {
                 std::string spaced(inside);
                 std::replace(spaced.begin(), spaced.end(), ',', ' ');
                 return spaced;
             }())) {
            float number = 0;
            const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), number);
            if (error != std::errc())
                return std::nullopt;
            if (rest != part.data() + part.size() && *rest == '%')
                number = number * 2.55f;
            color = color * 256 + static_cast<std::uint32_t>(std::clamp(std::lround(number), 0L, 255L));
            ++channels;
        }
        if (channels == 3)
            return color;
    }
    return std::nullopt;
}

// Top, right, bottom, left of a margin or padding shorthand.
std::vector<std::string_view> boxSides(std::string_view value)
{
    std::vector<std::string_view> parts = words(value);
    if (parts.empty() || parts.size() > 4)
        return {};
    while (parts.size() < 4)
        parts.push_back(parts[parts.size() == 3 ? 1 : (parts.size() == 2 ? 0 : 0)]);
    return parts;
}

void applyDefaults(std::string_view name, HtmlFlattener::Style& style)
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

void applyDeclaration(const CssDeclaration& d, HtmlFlattener::Style& style, float parentSizePt)
{
    InlineFormat& f = style.format;
    const std::string& p = d.property;
    const std::string value = lowered(d.value);
    if (p == "font-size") {
        if (const auto size = fontSizeInPoints(value, parentSizePt))
            f.sizePt = *size;
    } else if (p == "font-weight") {
        int weight = 0;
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
            style.indentPt = *indent;
            style.hasIndent = true;
        }
    } else if (p == "display") {
        style.hidden = value == "none";
    } else if (p == "white-space") {
        style.preformatted = value == "pre" || value == "pre-wrap";
    } else if (p == "margin" || p == "padding") {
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
        float& field = p == "margin-top"      ? style.marginTopPt
                       : p == "margin-bottom" ? style.marginBottomPt
                       : p == "padding-top"   ? style.paddingTopPt
                                              : style.paddingBottomPt;
        field = std::max(0.0f, *length);
    }
}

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

std::string attributeText(std::string_view name, std::string_view value)
{
    std::string out = " ";
    out.append(name).append("=\"");
    for (char c : value) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

} // namespace

HtmlFlattener::HtmlFlattener(const OpfPackage& package, BookFlow& flow, Diagnostics& diagnostics,
                             std::unordered_set<std::string> bookDocuments)
    : package_(package), flow_(flow), diagnostics_(diagnostics), bookDocuments_(std::move(bookDocuments))
{
    styles_.push_back(Style{}); // the root: medium size, black, no alignment
}

HtmlFlattener::~HtmlFlattener() = default;

HtmlFlattener::LoadedDocument HtmlFlattener::load(const std::filesystem::path& path)
{
    LoadedDocument loaded;
    std::string content;
    if (!readFile(path, content, loaded.error))
        loaded.readFailed = true;
    else
        loaded.doc = XmlDocument::parse(content, loaded.error);
    return loaded;
}

bool HtmlFlattener::addDocument(const ManifestItem& item, const LoadedDocument& loaded)
{
    if (loaded.readFailed) {
        diagnostics_.error(item.name, "cannot read the document (" + loaded.error + ")");
        return false;
    }
    const XmlDocument& doc = loaded.doc;
    if (!doc) {
        diagnostics_.error(item.name, "the document is not well-formed XHTML (" + loaded.error + ")");
        return false;
    }
    const xmlNode* body = firstChildElement(doc.root(), "body");
    if (!body) {
        diagnostics_.error(item.name, "the document has no <body> element");
        return false;
    }

    documentName_ = item.name;
    documentIndex_ = static_cast<std::uint32_t>(flow_.documents.size());
    flow_.documents.push_back(item.name);
    sheet_ = &sheetFor(doc.root());
    afterSpace_ = true;
    inLink_ = false;
    previousBottomPt_ = 0;

    push(FlowItem::Kind::Anchor, {}, flow_.keyFor(documentName_ + "#"));
    const std::uint32_t bodyStyle = styleOf(body, "body", 0);
    if (const std::string id = attributeOf(body, "id"); !id.empty())
        addAnchor(id);
    walkChildren(body, bodyStyle);
    return true;
}

const CssStyleSheet& HtmlFlattener::sheetFor(const xmlNode* html)
{
    // The sheets a document uses, in document order: linked files and
    // <style> elements. Documents that use the same ones share the result.
    std::vector<std::string> sources;
    std::string key;
    if (const xmlNode* head = firstChildElement(html, "head")) {
        for (const xmlNode* node = head->children; node; node = node->next) {
            if (isElement(node, "link") && lowered(attributeOf(node, "rel")).find("stylesheet") != std::string::npos) {
                const ResolvedHref href = resolveHref(documentName_, attributeOf(node, "href"));
                if (href.external)
                    continue;
                if (!isInsidePackage(href.name)) {
                    if (reportedSheets_.insert(href.name).second)
                        diagnostics_.warning(documentName_, "style sheet '" + href.name +
                                                                "' lies outside the package folder and is left out");
                    continue;
                }
                auto [cached, added] = sheetTexts_.try_emplace(href.name);
                if (added) {
                    std::string error;
                    const ManifestItem* item = package_.itemByName(href.name);
                    const std::filesystem::path path = item ? package_.pathOf(*item) : package_.folder / href.name;
                    if (!readFile(path, cached->second, error) && reportedSheets_.insert(href.name).second)
                        diagnostics_.warning(href.name,
                                             "cannot read the style sheet (" + error + "); its styles are left out");
                }
                sources.push_back(cached->second);
                key += href.name + '\n';
            } else if (isElement(node, "style")) {
                std::string text;
                for (const xmlNode* child = node->children; child; child = child->next)
                    if (child->content)
                        text += reinterpret_cast<const char*>(child->content);
                key += "<style>" + text + '\n';
                sources.push_back(std::move(text));
            }
        }
    }
    auto [sheet, added] = sheets_.try_emplace(key);
    if (added)
        for (const std::string& source : sources)
            sheet->second.parse(source);
    return sheet->second;
}

std::uint32_t HtmlFlattener::styleOf(const xmlNode* element, std::string_view name, std::uint32_t parentStyle)
{
    const std::string classes = attributeOf(element, "class");
    const std::string inline_ = attributeOf(element, "style");
    std::string key = std::to_string(parentStyle);
    key.append("\x1f").append(name).append("\x1f").append(classes).append("\x1f").append(inline_);
    key.append("\x1f").append(std::to_string(reinterpret_cast<std::uintptr_t>(sheet_)));
    if (const auto found = styleCache_.find(key); found != styleCache_.end())
        return found->second;

    const Style& parent = styles_[parentStyle];
    Style style;
    style.format = parent.format;
    style.align = parent.align;
    style.indentPt = parent.indentPt;
    style.hasIndent = parent.hasIndent;
    style.preformatted = parent.preformatted;
    applyDefaults(name, style);

    std::vector<const CssDeclaration*> declarations;
    sheet_->collect(name, words(classes), declarations);
    for (const CssDeclaration* declaration : declarations)
        applyDeclaration(*declaration, style, parent.format.sizePt);
    if (!inline_.empty())
        for (const CssDeclaration& declaration : parseDeclarations(inline_))
            applyDeclaration(declaration, style, parent.format.sizePt);

    styles_.push_back(std::move(style));
    const auto index = static_cast<std::uint32_t>(styles_.size() - 1);
    styleCache_.emplace(std::move(key), index);
    return index;
}

void HtmlFlattener::push(FlowItem::Kind kind, std::string text, std::uint32_t target)
{
    FlowItem item{kind, target, 0, documentIndex_, std::move(text), {}};
    flow_.items.push_back(std::move(item));
}

void HtmlFlattener::addAnchor(const std::string& id)
{
    // A target lands on the start of the innermost block that has no
    // content yet, so that links point at a tag and not into text.
    std::size_t at = flow_.items.size();
    while (at > 0 && (flow_.items[at - 1].kind == FlowItem::Kind::BlockStart ||
                      flow_.items[at - 1].kind == FlowItem::Kind::Anchor))
        --at;
    FlowItem item{FlowItem::Kind::Anchor, flow_.keyFor(documentName_ + "#" + id), 0, documentIndex_, {}, {}};
    flow_.items.insert(flow_.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void HtmlFlattener::addAnchorsBelow(const xmlNode* element)
{
    if (const std::string id = attributeOf(element, "id"); !id.empty())
        addAnchor(id);
    for (const xmlNode* child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            addAnchorsBelow(child);
}

void HtmlFlattener::walkChildren(const xmlNode* element, std::uint32_t style)
{
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            walk(child, style);
        else if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            addText(reinterpret_cast<const char*>(child->content), styles_[style]);
    }
}

void HtmlFlattener::walk(const xmlNode* element, std::uint32_t parentStyle)
{
    const std::string name = lowered(localName(element));
    const ElementRole role = roleOf(name);
    if (role.category == Category::Dropped)
        return;
    const std::uint32_t styleIndex = styleOf(element, name, parentStyle);
    if (styles_[styleIndex].hidden) {
        addAnchorsBelow(element);
        return;
    }
    std::string id = attributeOf(element, "id");
    if (id.empty() && name == "a")
        id = attributeOf(element, "name");
    if (!id.empty())
        addAnchor(id);

    if (role.category == Category::Block) {
        startBlock(role.blockTag, styles_[styleIndex], element);
        walkChildren(element, styleIndex);
        endBlock(role.blockTag, styles_[styleIndex]);
        return;
    }
    if (name == "br") {
        push(FlowItem::Kind::LineBreak);
        afterSpace_ = true;
        return;
    }
    if (name == "hr") {
        push(FlowItem::Kind::Rule);
        afterSpace_ = true;
        return;
    }
    if (name == "img") {
        const ResolvedHref src = resolveHref(documentName_, attributeOf(element, "src"));
        if (src.external || !isInsidePackage(src.name)) {
            diagnostics_.warning(documentName_,
                                 "picture '" + src.name + "' lies outside the package folder and is left out");
            return;
        }
        push(FlowItem::Kind::Image, {}, flow_.imageFor(src.name));
        afterSpace_ = false;
        return;
    }
    if (name == "a" && hasAttribute(element, "href") && !inLink_) {
        const std::string rawHref = attributeOf(element, "href");
        const ResolvedHref href = resolveHref(documentName_, rawHref);
        bool linked = true;
        if (href.external) {
            push(FlowItem::Kind::LinkStart, href.name, FlowItem::kExternal);
        } else if (bookDocuments_.count(href.name)) {
            push(FlowItem::Kind::LinkStart, {}, flow_.keyFor(href.name + "#" + href.fragment));
        } else {
            diagnostics_.warning(documentName_,
                                 "link to '" + rawHref + "', which is not in the book, is kept as plain text");
            linked = false;
        }
        inLink_ = linked;
        walkChildren(element, styleIndex);
        if (linked)
            push(FlowItem::Kind::LinkEnd);
        inLink_ = false;
        return;
    }
    walkChildren(element, styleIndex);
}

void HtmlFlattener::startBlock(std::string_view tag, const Style& style, const xmlNode* element)
{
    std::string attributes;
    if (!style.align.empty() && tag != "ul" && tag != "ol" && tag != "table" && tag != "tr")
        attributes += attributeText("align", style.align);
    if (tag == "p")
        attributes += attributeText(
            "width", style.hasIndent && style.indentPt != 0 ? emText(style.indentPt, style.format.sizePt) : "0pt");
    else if (style.hasIndent && style.indentPt != 0 && (tag == "div" || tag[0] == 'h'))
        attributes += attributeText("width", emText(style.indentPt, style.format.sizePt));
    const float before = std::max(previousBottomPt_, style.marginTopPt) + style.paddingTopPt;
    if (before >= 0.01f * style.format.sizePt && (tag == "p" || tag == "div" || tag[0] == 'h' || tag == "blockquote"))
        attributes += attributeText("height", emText(before, style.format.sizePt));
    for (std::string_view copied : {"colspan", "rowspan", "valign", "value", "start"})
        if (const std::string value = attributeOf(element, copied); !value.empty())
            attributes += attributeText(copied, value);

    previousBottomPt_ = 0;
    FlowItem item{FlowItem::Kind::BlockStart, 0, 0, documentIndex_, std::string(tag), std::move(attributes)};
    flow_.items.push_back(std::move(item));
    afterSpace_ = true;
}

void HtmlFlattener::endBlock(std::string_view tag, const Style& style)
{
    // Whitespace before the end of a block shows nothing.
    if (!flow_.items.empty() && flow_.items.back().kind == FlowItem::Kind::Text) {
        std::string& text = flow_.items.back().text;
        if (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (text.empty())
            flow_.items.pop_back();
    }
    push(FlowItem::Kind::BlockEnd, std::string(tag));
    previousBottomPt_ = style.marginBottomPt + style.paddingBottomPt;
    afterSpace_ = true;
}

void HtmlFlattener::addText(std::string_view raw, const Style& style)
{
    std::string text;
    text.reserve(raw.size());
    std::uint64_t visible = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (style.preformatted && (c == '\n' || c == '\r')) {
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                continue;
            if (!text.empty()) {
                push(FlowItem::Kind::Text, std::move(text));
                flow_.items.back().format = flow_.formatFor(style.format);
                text.clear();
            }
            push(FlowItem::Kind::LineBreak);
            afterSpace_ = true;
            continue;
        }
        if (isSpace(c) && !style.preformatted) {
            if (!afterSpace_)
                text.push_back(' ');
            afterSpace_ = true;
            continue;
        }
        if (c == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xAD') { // soft hyphen
            ++i;
            continue;
        }
        text.push_back(c);
        afterSpace_ = false;
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++visible;
    }
    if (text.empty())
        return;
    flow_.sizeHistogram[style.format.sizePt] += visible;
    const std::uint32_t format = flow_.formatFor(style.format);
    if (!flow_.items.empty() && flow_.items.back().kind == FlowItem::Kind::Text &&
        flow_.items.back().format == format) {
        flow_.items.back().text += text;
        return;
    }
    push(FlowItem::Kind::Text, std::move(text));
    flow_.items.back().format = format;
}

} // namespace folvara::mobi
