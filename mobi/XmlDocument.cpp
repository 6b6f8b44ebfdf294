#include "mobi/XmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace folvara::mobi
{

namespace
{

bool isXmlEntity(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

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
            if (closing.empty()) {
                out.push_back('<');
                ++i;
            } else {
                std::size_t end = text.find(closing, i);
                end = end == std::string_view::npos ? text.size() : end + closing.size();
                out.append(text.substr(i, end - i));
                i = end;
            }
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && end - i <= 32 && isNameCharacter(text[end]))
            ++end;
        const std::string name(text.substr(i + 1, end - i - 1));
        if (end < text.size() && text[end] == ';' && !name.empty() && !isXmlEntity(name)) {
            if (const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.c_str()))) {
                out.append("&#").append(std::to_string(entity->value)).push_back(';');
                i = end + 1;
                changed = true;
                continue;
            }
        }
        out.push_back('&');
        ++i;
    }
    return changed;
}

struct ParseErrors {
    std::string first;

    static void collect(void* self, xmlError* error)
    {
        auto* errors = static_cast<ParseErrors*>(self);
        if (error->level < XML_ERR_ERROR || !errors->first.empty())
            return;
        std::string message = error->message ? error->message : "not well-formed";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        errors->first = "line " + std::to_string(error->line) + ": " + message;
    }
};

} // namespace

bool readFile(const std::filesystem::path& path, std::string& content, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (sizeError) {
        error = sizeError.message();
        return false;
    }
    content.resize(size);
    if (!in.read(content.data(), static_cast<std::streamsize>(size))) {
        error = "read error";
        return false;
    }
    return true;
}

XmlDocument XmlDocument::parse(std::string_view text, std::string& error)
{
    std::string rewritten;
    if (replaceNamedEntities(text, rewritten))
        text = rewritten;

    ParseErrors errors;
    xmlSetStructuredErrorFunc(&errors, &ParseErrors::collect);
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    xmlSetStructuredErrorFunc(nullptr, nullptr);

    XmlDocument result;
    result.doc_.reset(doc);
    if (!doc)
        error = errors.first.empty() ? std::string("not well-formed XML") : errors.first;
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
        if (anyNamespace || attribute->ns == nullptr)
            return attribute;
    }
    return nullptr;
}

} // namespace

bool hasAttribute(const xmlNode* node, std::string_view name)
{
    return findAttribute(node, name) != nullptr;
}

std::string attributeOf(const xmlNode* node, std::string_view name)
{
    const xmlAttr* attribute = findAttribute(node, name);
    if (!attribute)
        return {};
    std::string value;
    for (const xmlNode* child = attribute->children; child; child = child->next)
        if (child->content)
            value += reinterpret_cast<const char*>(child->content);
    return value;
}

std::string collapsedText(const xmlNode* node)
{
    std::string raw;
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
    for (xmlNode* child = node ? node->children : nullptr; child; child = child->next)
        if (isElement(child, name))
            return child;
    return nullptr;
}

} // namespace folvara::mobi
