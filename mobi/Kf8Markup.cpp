// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/Kf8Markup.h"

#include "base/XmlEscape.h"
#include "mobi/Ascii.h"
#include "mobi/ElementRoles.h"
#include "mobi/Kf8StyleSheet.h"
#include "mobi/OpfPackage.h"

#include <algorithm>
#include <unordered_set>

using folvara::base::appendEscaped;

namespace folvara::mobi
{

namespace
{

// Turns a parsed document tree into one string and notes byte offsets in it as it goes: link place
// holders, anchor targets and the pieces of the body that become fragments. The tree is walked
// recursively; reaching the body switches from plain copying to chunkChildren, which writes each
// child, measures it and may take it back to write it in smaller pieces. Since offsets refer to
// the growing text, each is recorded just when its tag or value is written. The aid counter
// belongs to the caller and runs on from one document to the next.
const std::unordered_set<std::string_view> kVoidElements = {"br",   "hr",   "img",   "meta",  "link", "col",
                                                            "area", "base", "input", "param", "wbr"};

std::string_view xmlText(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string qualifiedName(const xmlNs* ns, const xmlChar* name)
{
    std::string result;
    if (ns && ns->prefix)
        result.append(xmlText(ns->prefix)).push_back(':');
    result.append(xmlText(name));
    return result;
}

// Serves one document only: write moves the result out. It keeps references to the name, the
// lookups and the aid counter, so these must outlive it.
class DocumentWriter
{
  public:
    DocumentWriter(const std::string& name, const Kf8References& references, std::uint32_t& nextAid)
        : name_(name), references_(references), nextAid_(nextAid)
    {
    }

    Kf8Document write(const xmlNode* html)
    {
        doc_.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // Starts outside the body; writeBody is what switches ids, aids and chunking on.
        writeNode(html, false);
        if (doc_.chunks.empty()) {
            // A document without body content still needs one fragment.
            doc_.text.insert(doc_.bodyContentStart, "\n");
            // The newline becomes a one-byte fragment filling the body element, so code that looks
            // up a document's first fragment finds one.
            doc_.chunks.push_back({doc_.bodyContentStart, 1, bodyAid_});
        }
        return std::move(doc_);
    }

  private:
    struct Mark {
        std::size_t text, targets, links;
    };

    // mark and undo let chunkChildren write a child on trial. Text, targets and links are cut back
    // together, otherwise offsets into removed text would remain. The aid counter is not wound
    // back: if a trial used aids 5 to 8, the rewritten element gets 9, which leaves gaps but no
    // duplicates.
    Mark mark() const { return {doc_.text.size(), doc_.targets.size(), doc_.links.size()}; }
    void undo(const Mark& m)
    {
        doc_.text.resize(m.text);
        doc_.targets.resize(m.targets);
        doc_.links.resize(m.links);
    }

    void writeNode(const xmlNode* node, bool inBody)
    {
        switch (node->type) {
        case XML_ELEMENT_NODE:
            writeElement(node, inBody);
            break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            appendEscaped(doc_.text, xmlText(node->content), false);
            break;
        default:
            break; // comments and processing instructions are left out
        }
    }

    void writeElement(const xmlNode* element, bool inBody)
    {
        const std::string_view local = xmlText(element->name);
        if (local == "script")
            return;
        if (local == "link") {
            writeStyleSheetLink(element);
            return;
        }
        // A picture is looked up before anything is written, so an img with an external or unknown
        // source vanishes without leaving half a tag.
        std::string replacedAttribute, replacement;
        if (local == "img") {
            const ResolvedHref src = resolveHref(name_, attributeOf(element, "src"));
            const auto picture = src.external ? std::nullopt : references_.picture(src.name);
            if (!picture)
                return;
            replacedAttribute = "src";
            replacement = *picture;
        }
        if (local == "body") {
            writeBody(element);
            return;
        }
        startTag(element, inBody, replacedAttribute, replacement);
        // startTag makes the same test to choose between "/>" and ">", and the two must agree. An
        // empty element that is not in the list, such as a p, still gets a separate end tag; a
        // listed one that has children is written with both tags.
        if (kVoidElements.count(local) && !element->children)
            return;
        if (local == "style") {
            // The text of all child nodes is joined before conversion, as a style rule may run
            // across a text node and a CDATA section.
            std::string css;
            for (const xmlNode* child = element->children; child; child = child->next)
                css.append(xmlText(child->content));
            appendEscaped(doc_.text, relativeCss(css, references_.bodyPt), false);
        } else {
            for (const xmlNode* child = element->children; child; child = child->next)
                writeNode(child, inBody);
        }
        endTag(element);
    }

    void writeStyleSheetLink(const xmlNode* link)
    {
        // A substring test, so "alternate stylesheet" counts too. The link is written anew with
        // three fixed attributes; others, such as media, are not carried over.
        if (asciiLowered(attributeOf(link, "rel")).find("stylesheet") == std::string::npos)
            return;
        const ResolvedHref href = resolveHref(name_, attributeOf(link, "href"));
        const auto flow = href.external ? std::nullopt : references_.styleSheet(href.name, name_);
        if (!flow)
            return;
        doc_.text += "<link rel=\"stylesheet\" type=\"text/css\" href=\"";
        appendEscaped(doc_.text, *flow, true);
        doc_.text += "\"/>";
    }

    // Writes the start tag (with an aid on block elements inside the body)
    // and returns the aid it got.
    std::string startTag(const xmlNode* element, bool inBody, const std::string& replacedAttribute,
                         const std::string& replacement)
    {
        const std::string_view local = xmlText(element->name);
        // Position of the '<', recorded for ids so that a jump lands on the tag and not inside it.
        const std::size_t start = doc_.text.size();
        doc_.text.push_back('<');
        doc_.text += qualifiedName(element->ns, element->name);
        // libxml2 keeps namespace declarations apart from the attributes, so they need their own
        // loop.
        for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
            doc_.text += ns->prefix ? " xmlns:" + std::string(xmlText(ns->prefix)) : std::string(" xmlns");
            doc_.text += "=\"";
            appendEscaped(doc_.text, xmlText(ns->href), true);
            doc_.text.push_back('"');
        }
        for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
            const std::string_view attributeName = xmlText(attribute->name);
            // An aid from the source is dropped, since it could clash with the numbers given out
            // here.
            if (attributeName == "aid")
                continue;
            // Joins the attribute's text and entity nodes into a newly allocated string, which
            // must be released with xmlFree. It may be null for an empty value; xmlText turns that
            // into an empty view.
            xmlChar* raw = xmlNodeListGetString(element->doc, attribute->children, 1);
            std::string value(xmlText(raw));
            xmlFree(raw);
            if (attributeName == replacedAttribute) {
                value = replacement;
            } else if (attributeName == "style") {
                value = relativeCss(value, references_.bodyPt, true);
            } else if (attributeName == "href" && local == "a") {
                // Must run while the text still ends just before this attribute, because linkHref
                // works out the place holder's offset from the current length.
                if (!linkHref(value))
                    continue;
            } else if ((attributeName == "id" || (attributeName == "name" && local == "a")) && inBody) {
                doc_.targets.emplace_back(value, static_cast<std::uint32_t>(start));
            }
            doc_.text.push_back(' ');
            doc_.text += qualifiedName(attribute->ns, attribute->name);
            doc_.text += "=\"";
            appendEscaped(doc_.text, value, true);
            doc_.text.push_back('"');
        }
        std::string aid;
        // The aid is returned so that fragments can name this element as their parent; other
        // elements return an empty string.
        if (inBody && (local == "body" || isBlockElement(local))) {
            aid = base32(nextAid_++);
            doc_.text += " aid=\"" + aid + "\"";
        }
        doc_.text += kVoidElements.count(local) && !element->children ? "/>" : ">";
        return aid;
    }

    void endTag(const xmlNode* element) { doc_.text += "</" + qualifiedName(element->ns, element->name) + ">"; }

    // Turns an internal address into a place holder (recorded in links);
    // false when the attribute is to be dropped (a document not in the book).
    bool linkHref(std::string& value)
    {
        const ResolvedHref href = resolveHref(name_, value);
        if (href.external)
            return true;
        if (!references_.isDocument(href.name))
            return false;
        // The value is written right after the attribute name, so its
        // offset is known once the name is.
        const std::size_t valueOffset = doc_.text.size() + std::string_view(" href=\"").size();
        // With 100 bytes written, the value begins at 107. The target always contains '#', even
        // without a fragment. The place holder has nothing to escape and a fixed length, so its
        // digits can later be overwritten in place.
        doc_.links.push_back({static_cast<std::uint32_t>(valueOffset), href.name + "#" + href.fragment});
        value = std::string(kPosFidPlaceholder);
        return true;
    }

    void writeBody(const xmlNode* body)
    {
        bodyAid_ = startTag(body, true, {}, {});
        doc_.bodyContentStart = static_cast<std::uint32_t>(doc_.text.size());
        chunkChildren(body, bodyAid_);
        endTag(body);
    }

    // Writes the children of `container` and groups consecutive ones into
    // fragments of at most kFragmentSize bytes. A child too large for one
    // fragment keeps its tags in the skeleton and has its own children
    // grouped, when it carries an aid to name it.
    void chunkChildren(const xmlNode* container, const std::string& containerAid)
    {
        std::optional<std::size_t> chunkStart;
        // Ends the open fragment at `end`. A run in which nothing was written, for instance only a
        // dropped picture, yields no fragment.
        auto close = [&](std::size_t end) {
            if (chunkStart && end > *chunkStart)
                doc_.chunks.push_back({static_cast<std::uint32_t>(*chunkStart),
                                       static_cast<std::uint32_t>(end - *chunkStart), containerAid});
            chunkStart.reset();
        };
        for (const xmlNode* child = container->children; child; child = child->next) {
            const Mark before = mark();
            writeNode(child, true);
            // Whitespace between fragments stays in the skeleton, so every
            // fragment starts with a tag.
            if (!chunkStart && isBlank(child))
                continue;
            const std::size_t size = doc_.text.size() - before.text;
            if (size > kFragmentSize && splittable(child)) {
                // The trial text goes first, then the pending fragment is closed where the child
                // began, and only then is the child's start tag written again, so that this tag
                // falls between fragments. The recursion uses the new aid as parent.
                undo(before);
                close(before.text);
                const std::string aid = startTag(child, true, {}, {});
                chunkChildren(child, aid);
                endTag(child);
                continue;
            }
            // Children of 3000 bytes each: two make a fragment of 6000, the third would bring it
            // to 9000 and so starts the next. A child of 10000 bytes that cannot be split becomes
            // one fragment above the limit.
            if (chunkStart && before.text - *chunkStart + size > kFragmentSize)
                close(before.text);
            if (!chunkStart)
                chunkStart = before.text;
        }
        close(doc_.text.size());
    }

    static bool isBlank(const xmlNode* node)
    {
        if (node->type != XML_TEXT_NODE)
            return false;
        const std::string_view text = xmlText(node->content);
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }

    // Only a block element gets an aid, and without an element child there is nothing useful to
    // group: a paragraph holding one long text stays whole.
    static bool splittable(const xmlNode* node)
    {
        if (node->type != XML_ELEMENT_NODE || !isBlockElement(xmlText(node->name)))
            return false;
        for (const xmlNode* child = node->children; child; child = child->next)
            if (child->type == XML_ELEMENT_NODE)
                return true;
        return false;
    }

    const std::string& name_;
    const Kf8References& references_;
    std::uint32_t& nextAid_;
    Kf8Document doc_;
    std::string bodyAid_;
};

} // namespace

// Builds digits from the lowest up. The loop runs at least once, so 0 gives "0"; 35 gives "13", or
// "0013" at width 4. A number needing more digits than `width` is not cut.
std::string base32(std::uint32_t value, std::size_t width)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 32]);
        value /= 32;
    } while (value != 0);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

Kf8Document writeKf8Document(const xmlNode* html, const std::string& name, const Kf8References& references,
                             std::uint32_t& nextAid)
{
    return DocumentWriter(name, references, nextAid).write(html);
}

} // namespace folvara::mobi
