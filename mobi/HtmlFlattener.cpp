// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/HtmlFlattener.h"

#include "base/Utf8.h"
#include "mobi/Ascii.h"
#include "mobi/ElementRoles.h"
#include "mobi/Mobi6BlockAttributes.h"
#include "mobi/OpfPackage.h"
#include "mobi/XmlDocument.h"

#include <algorithm>

using folvara::base::isUtf8Continuation;

namespace folvara::mobi
{

// Turns each document passed to addDocument() into items at the end of one shared flow. walk()
// decides by element what to write and recurses through walkChildren(), which hands text to
// addText(). Link targets wait in heldAnchors_ until settleAnchors() puts them before the open run
// of block starts, which push() keeps track of. Pending whitespace, the last block's bottom space
// and the open link carry over from call to call, so addDocument() resets them first and settles
// leftover targets at the end.
HtmlFlattener::HtmlFlattener(BookFlow& flow, DocumentStyleSheets& sheets, Diagnostics& diagnostics,
                             const std::unordered_set<std::string>& bookDocuments)
    : flow_(flow), sheets_(sheets), diagnostics_(diagnostics), bookDocuments_(bookDocuments)
{
}

void HtmlFlattener::addDocument(const std::string& name, const xmlNode* html, const xmlNode* body)
{
    documentName_ = name;
    documentIndex_ = static_cast<std::uint32_t>(flow_.documents.size());
    flow_.documents.push_back(name);
    sheet_ = &sheets_.sheetFor(html, name, diagnostics_);
    afterSpace_ = true;
    inLink_ = false;
    previousBottomPt_ = 0;
    runStart_ = flow_.items.size();

    // Links without a fragment build the same key, the name followed by '#', and so reach the
    // start of the document.
    push(FlowItem::Kind::Anchor, {}, flow_.keyFor(documentName_ + "#"));
    const std::uint32_t bodyStyle = styles_.styleOf(body, "body", StyleCascade::kRoot, *sheet_);
    if (const std::string id = attributeOf(body, "id"); !id.empty())
        addAnchor(id);
    walkChildren(body, bodyStyle);
    // A target after the last content would otherwise be held over into the next document.
    settleAnchors();
}

// Block starts and anchors keep a run open; anything else settles the held targets and begins a
// new run behind itself. With block starts at 10 and 11, runStart_ at 10 and one held target,
// pushing text puts the target at 10, the starts at 11 and 12, the text at 13, and runStart_
// becomes 14.
void HtmlFlattener::push(FlowItem::Kind kind, std::string text, std::uint32_t target)
{
    const bool opensRun = kind == FlowItem::Kind::BlockStart || kind == FlowItem::Kind::Anchor;
    if (!opensRun)
        settleAnchors();
    flow_.items.push_back({kind, target, 0, documentIndex_, std::move(text), {}});
    if (!opensRun)
        runStart_ = flow_.items.size();
}

void HtmlFlattener::addAnchor(const std::string& id)
{
    heldAnchors_.push_back({FlowItem::Kind::Anchor, flow_.keyFor(documentName_ + "#" + id), 0, documentIndex_, {}, {}});
}

void HtmlFlattener::settleAnchors()
{
    if (heldAnchors_.empty())
        return;
    const auto at = flow_.items.begin() + static_cast<std::ptrdiff_t>(std::min(runStart_, flow_.items.size()));
    flow_.items.insert(at, std::make_move_iterator(heldAnchors_.begin()), std::make_move_iterator(heldAnchors_.end()));
    heldAnchors_.clear();
}

// Links may lead into a hidden element, so the ids of its whole subtree are kept though its text
// is not.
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
    const std::string name = asciiLowered(localName(element));
    const ElementRole role = roleOf(name);
    if (role.category == ElementCategory::Dropped)
        return;
    const std::uint32_t styleIndex = styles_.styleOf(element, name, parentStyle, *sheet_);
    if (styles_[styleIndex].hidden) {
        addAnchorsBelow(element);
        return;
    }
    std::string id = attributeOf(element, "id");
    if (id.empty() && name == "a")
        id = attributeOf(element, "name");
    if (!id.empty())
        addAnchor(id);

    if (role.category == ElementCategory::Block) {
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
        // A picture counts as content: a space after it is kept, while one after a break or rule
        // is dropped.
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
        // While this is set, an inner link falls through to the last line of walk(), so links
        // never nest.
        inLink_ = linked;
        walkChildren(element, styleIndex);
        if (linked)
            push(FlowItem::Kind::LinkEnd);
        inLink_ = false;
        return;
    }
    walkChildren(element, styleIndex);
}

void HtmlFlattener::startBlock(std::string_view tag, const ResolvedStyle& style, const xmlNode* element)
{
    // The larger of the two spaces counts, not their sum: 12 points left below the last block, a
    // top margin of 8 and padding of 3 give 15.
    const float spaceAbove = std::max(previousBottomPt_, style.marginTopPt) + style.paddingTopPt;
    std::string attributes = mobi6BlockAttributes(tag, style, spaceAbove, element);
    // Used up here, or the first block inside this one would count it again.
    previousBottomPt_ = 0;
    push(FlowItem::Kind::BlockStart, std::string(tag));
    flow_.items.back().attributes = std::move(attributes);
    afterSpace_ = true;
}

void HtmlFlattener::endBlock(std::string_view tag, const ResolvedStyle& style)
{
    settleAnchors();
    // Whitespace before the end of a block shows nothing.
    if (!flow_.items.empty() && flow_.items.back().kind == FlowItem::Kind::Text) {
        std::string& text = flow_.items.back().text;
        if (!text.empty() && text.back() == ' ')
            text.pop_back();
        // Happens when the run held just the one collapsed space, as between a link's end and the
        // end of its paragraph.
        if (text.empty())
            flow_.items.pop_back();
    }
    push(FlowItem::Kind::BlockEnd, std::string(tag));
    previousBottomPt_ = style.marginBottomPt + style.paddingBottomPt;
    afterSpace_ = true;
}

// Copies byte by byte and lets afterSpace_ carry over between calls: for 'one ' followed by ' two'
// in a bold element, the second space is dropped.
void HtmlFlattener::addText(std::string_view raw, const ResolvedStyle& style)
{
    std::string text;
    text.reserve(raw.size());
    std::uint64_t visible = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (style.preformatted && (c == '\n' || c == '\r')) {
            // A CR LF pair makes one break: the CR is skipped and the LF writes it.
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
                continue;
            if (!text.empty()) {
                settleAnchors();
                push(FlowItem::Kind::Text, std::move(text));
                flow_.items.back().format = flow_.formatFor(style.format);
                text.clear();
            }
            push(FlowItem::Kind::LineBreak);
            afterSpace_ = true;
            continue;
        }
        if (isAsciiSpace(c) && !style.preformatted) {
            if (!afterSpace_)
                text.push_back(' ');
            afterSpace_ = true;
            continue;
        }
        if (c == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xAD') { // soft hyphen
            // afterSpace_ stays unchanged, so spaces on both sides of the hyphen still collapse
            // into one.
            ++i;
            continue;
        }
        text.push_back(c);
        afterSpace_ = false;
        // Counts characters, not bytes: a two-byte letter adds one.
        if (!isUtf8Continuation(c))
            ++visible;
    }
    if (text.empty())
        return;
    settleAnchors();
    flow_.sizeHistogram[style.format.sizePt] += visible;
    const std::uint32_t format = flow_.formatFor(style.format);
    // A target settled behind a text is now the last item and prevents the merge, so it stays
    // between the two pieces.
    if (!flow_.items.empty() && flow_.items.back().kind == FlowItem::Kind::Text &&
        flow_.items.back().format == format) {
        flow_.items.back().text += text;
        return;
    }
    push(FlowItem::Kind::Text, std::move(text));
    flow_.items.back().format = format;
}

} // namespace folvara::mobi
