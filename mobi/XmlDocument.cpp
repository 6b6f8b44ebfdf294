// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/XmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace folvara::mobi
{

namespace
{

// Turns XML text into a libxml2 tree and looks up names, attributes and text in it. Before
// parsing, HTML entities are rewritten as numeric references; during it, callbacks note the first
// error and stop at an entity declaration. They reach their shared state through the parser
// context, so it has to be attached before reading starts. The node helpers work on the finished
// tree and change nothing in it.
bool isXmlEntity(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// ASCII letters and digits are enough for the HTML entity names, such as "frac12".
bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Our XHTML names the DTD but we never load it, so the HTML entities are
// turned into character references before parsing. Comments and CDATA
// sections are copied untouched. Returns false when nothing had to change.
bool replaceNamedEntities(std::string_view text, std::string& out)
{
    if (text.find('&') == std::string_view::npos)
        return false;
    bool changed = false;
    out.reserve(text.size() + 64);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t special = text.find_first_of("&<", i);
        if (special == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, special - i));
        i = special;
        if (text[i] == '<') {
            std::string_view closing;
            if (text.substr(i, 4) == "<!--")
                closing = "-->";
            else if (text.substr(i, 9) == "<![CDATA[")
                closing = "]]>";
            // Only the "<" of an ordinary tag is copied, so that entities in its attribute values
            // are still found.
            if (closing.empty()) {
                out.push_back('<');
                ++i;
            } else {
                std::size_t end = text.find(closing, i);
                // A section that is never closed is copied up to the end of the text, for the
                // parser to complain about.
                end = end == std::string_view::npos ? text.size() : end + closing.size();
                out.append(text.substr(i, end - i));
                i = end;
            }
            continue;
        }
        std::size_t end = i + 1;
        // The limit of 32 characters keeps a stray "&" before a long run of letters from causing a
        // long scan.
        while (end < text.size() && end - i <= 32 && isNameCharacter(text[end]))
            ++end;
        const std::string name(text.substr(i + 1, end - i - 1));
        // XML's own five names need no DTD and stay as they are; so do names the lookup below does
        // not know.
        if (end < text.size() && text[end] == ';' && !name.empty() && !isXmlEntity(name)) {
            if (const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()))) {
                // "&eacute;" becomes "&#233;", which needs no declaration.
                out.append("&#").append(std::to_string(entity->value)).push_back(';');
                i = end + 1;
                changed = true;
                continue;
            }
        }
        // Only the "&" is copied; the scan goes on right after it, so the characters that follow
        // are looked at afresh.
        out.push_back('&');
        ++i;
    }
    return changed;
}

// What one parse met: libxml2's first error, folded into one line, and the
// first entity declaration, which stops the parse before any entity is
// expanded.
struct ParseState {
    std::string firstError;
    std::string entity;
    int entityLine = 0;

    void add(const xmlError* error)
    {
        // The user-stop code comes from our own xmlStopParser call and must not pass for a fault
        // in the document.
        if (!error || error->level < XML_ERR_ERROR || !firstError.empty() || error->code == XML_ERR_USER_STOP)
            return;
        firstError = "line " + std::to_string(error->line) + ": " + oneLine(error->message);
    }

    static std::string oneLine(const char* message)
    {
        std::string text = message ? message : "not well-formed";
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        // libxml2 ends its messages with a line break, which the loop above has made a space.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text.empty() ? std::string("not well-formed") : text;
    }

    static ParseState* of(void* context)
    {
        return static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    static void onError(void* context, xmlError* error) { of(context)->add(error); }
    // Errors raised without the parser's context (out of memory) come here.
    static void onLooseError(void* self, xmlError* error) { static_cast<ParseState*>(self)->add(error); }
    static void onEntityDeclaration(void* context, const xmlChar* name, int, const xmlChar*, const xmlChar*, xmlChar*)
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        ParseState* state = of(context);
        // Keeps the first declaration if the callback should run again.
        if (state->entity.empty()) {
            state->entity = name ? reinterpret_cast<const char*>(name) : "";
            state->entityLine = parser->input ? parser->input->line : 0;
        }
        xmlStopParser(parser);
    }
};

struct ParserContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

} // namespace

XmlDocument XmlDocument::parse(std::string_view text, std::string& error)
{
    std::string rewritten;
    // `text` now views `rewritten`, which therefore has to live until the parse is over.
    if (replaceNamedEntities(text, rewritten))
        text = rewritten;

    XmlDocument result;
    const std::unique_ptr<xmlParserCtxt, ParserContextFree> context(xmlNewParserCtxt());
    if (!context) {
        error = "out of memory";
        return result;
    }
    ParseState state;
    context->_private = &state;
    context->sax->serror = &ParseState::onError;
    context->sax->entityDecl = &ParseState::onEntityDeclaration;
    // This handler is set outside the context and points at the local `state`, so it has to be
    // cleared again before this function returns.
    xmlSetStructuredErrorFunc(&state, &ParseState::onLooseError);
    // NOCDATA turns CDATA sections into plain text nodes, the only kind collapsedText gathers;
    // NONET forbids network access.
    xmlDoc* doc = xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    xmlSetStructuredErrorFunc(nullptr, nullptr);

    // Tested before the tree is looked at, because a refused file must give an empty result
    // whatever the parser returned.
    if (!state.entity.empty()) {
        // XHTML, NCX and OPF files need no entities of their own; expanding
        // declared ones lets a small file grow without bound.
        xmlFreeDoc(doc);
        error = "line " + std::to_string(state.entityLine) + ": declares the entity '" +
                ParseState::oneLine(state.entity.c_str()) + "'; files that declare entities are refused";
        return result;
    }
    result.doc_.reset(doc);
    // Without the recovery option libxml2 returns no tree for an ill-formed document, so a null
    // `doc` is the failure signal.
    if (!doc)
        error = state.firstError.empty() ? std::string("not well-formed XML") : state.firstError;
    return result;
}

std::string_view localName(const xmlNode* node)
{
    return node && node->name ? std::string_view(reinterpret_cast<const char*>(node->name)) : std::string_view();
}

bool isElement(const xmlNode* node, std::string_view name)
{
    return node && node->type == XML_ELEMENT_NODE && localName(node) == name;
}

namespace
{

const xmlAttr* findAttribute(const xmlNode* node, std::string_view name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return nullptr;
    const std::size_t colon = name.find(':');
    const bool anyNamespace = colon != std::string_view::npos;
    const std::string_view local = anyNamespace ? name.substr(colon + 1) : name;
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        if (local != reinterpret_cast<const char*>(attribute->name))
            continue;
        // Without a prefix only an attribute outside any namespace matches: "lang" does not find
        // xml:lang, while "xml:lang" finds either.
        if (anyNamespace || attribute->ns == nullptr)
            return attribute;
    }
    return nullptr;
}

} // namespace

bool hasAttribute(const xmlNode* node, std::string_view name)
{
    // Tells an attribute that is present but empty from a missing one, which attributeOf cannot.
    return findAttribute(node, name) != nullptr;
}

std::string attributeOf(const xmlNode* node, std::string_view name)
{
    const xmlAttr* attribute = findAttribute(node, name);
    if (!attribute)
        return {};
    std::string value;
    // libxml2 keeps an attribute's value as a list of child nodes, so the pieces are joined.
    for (const xmlNode* child = attribute->children; child; child = child->next)
        if (child->content)
            value += reinterpret_cast<const char*>(child->content);
    return value;
}

std::string collapsedText(const xmlNode* node)
{
    std::string raw;
    // The lambda receives itself as `self` in order to recurse. It reads `n->children` at once, so
    // `node` must not be null. Comments and processing instructions match neither branch and add
    // nothing.
    auto gather = [&raw](auto&& self, const xmlNode* n) -> void {
        for (const xmlNode* child = n->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content)
                raw += reinterpret_cast<const char*>(child->content);
            else if (child->type == XML_ELEMENT_NODE)
                self(self, child);
        }
    };
    gather(gather, node);

    std::string text;
    bool pendingSpace = false;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // A space is only noted here and written before the next visible character, so none
            // appears at either end: "  a \n b " gives "a b". A no-break space is not among the
            // characters tested and is kept.
            pendingSpace = !text.empty();
            continue;
        }
        if (pendingSpace)
            text.push_back(' ');
        pendingSpace = false;
        text.push_back(c);
    }
    return text;
}

xmlNode* firstChildElement(const xmlNode* node, std::string_view name)
{
    // Looks at direct children only, not deeper; a null `node` gives null.
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (isElement(child, name))
            return child;
    return nullptr;
}

} // namespace folvara::mobi
