#include "engine/XpsCoreProperties.h"

#include "engine/MuPdf.h"

#include <cstring>
#include <string_view>

namespace engine
{

namespace
{

using Buffer = Handle<fz_buffer, fz_drop_buffer>;
using Xml = Handle<fz_xml, fz_drop_xml>;

constexpr std::string_view CorePropertiesType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

// The tag's name without its namespace prefix ("dc:title" -> "title").
std::string_view LocalName(fz_xml* node)
{
    const char* tag = fz_xml_tag(node);
    if (!tag)
        return {};
    const char* colon = std::strrchr(tag, ':');
    return colon ? colon + 1 : tag;
}

// The first element named local (any prefix) among node's descendants.
fz_xml* FindElement(fz_xml* node, std::string_view local)
{
    for (fz_xml* child = fz_xml_down(node); child; child = fz_xml_next(child)) {
        if (LocalName(child) == local)
            return child;
        if (fz_xml* found = FindElement(child, local))
            return found;
    }
    return nullptr;
}

// The element's text, trimmed; empty for an element with none.
std::string TextOf(fz_xml* element)
{
    std::string text;
    for (fz_xml* child = element ? fz_xml_down(element) : nullptr; child; child = fz_xml_next(child))
        if (const char* piece = fz_xml_text(child))
            text += piece;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    return text.substr(first);
}

// The parsed part of archive at name; empty when it is missing or not XML.
bool ParsePart(fz_context* ctx, fz_archive* archive, const std::string& name, Xml& xml)
{
    Buffer bytes(ctx);
    return Guarded(ctx,
                   [&] {
                       if (!fz_has_archive_entry(ctx, archive, name.c_str()))
                           return;
                       bytes.reset(fz_read_archive_entry(ctx, archive, name.c_str()));
                       xml.reset(fz_parse_xml(ctx, bytes.get(), 0));
                   }) &&
           xml;
}

// The name of the core properties part inside the archive, from the
// package's relationships; empty when they name none.
std::string CorePropertiesPart(fz_context* ctx, fz_archive* archive)
{
    Xml relationships(ctx);
    if (!ParsePart(ctx, archive, "_rels/.rels", relationships))
        return {};
    fz_xml* root = fz_xml_root(relationships.get());
    for (fz_xml* item = root ? fz_xml_down(root) : nullptr; item; item = fz_xml_next(item)) {
        if (LocalName(item) != "Relationship")
            continue;
        const char* type = fz_xml_att(item, "Type");
        const char* target = fz_xml_att(item, "Target");
        if (!type || !target || type != CorePropertiesType)
            continue;
        std::string part = target;
        // Part names are absolute in the package; the archive's are not.
        while (!part.empty() && part.front() == '/')
            part.erase(0, 1);
        return part;
    }
    return {};
}

void FillIfEmpty(std::string& fact, fz_xml* root, std::string_view element)
{
    if (fact.empty())
        fact = TextOf(FindElement(root, element));
}

} // namespace

void ReadXpsCoreProperties(fz_context* ctx, fz_document* document, const std::string& path,
                           folvara::model::DocumentFacts& facts)
{
    char format[16] = "";
    if (!Guarded(ctx, [&] { fz_lookup_metadata(ctx, document, FZ_META_FORMAT, format, sizeof format); }) ||
        std::string_view(format) != "XPS")
        return;
    Archive archive(ctx);
    if (!Guarded(ctx, [&] { archive.reset(fz_open_archive(ctx, path.c_str())); }))
        return;
    const std::string part = CorePropertiesPart(ctx, archive.get());
    Xml properties(ctx);
    if (part.empty() || !ParsePart(ctx, archive.get(), part, properties))
        return;
    // The parser's root is a document node whose child is <coreProperties>.
    fz_xml* root = properties.get();
    FillIfEmpty(facts.title, root, "title");
    FillIfEmpty(facts.author, root, "creator");
    FillIfEmpty(facts.language, root, "language");
    FillIfEmpty(facts.creationDate, root, "created");
}

} // namespace engine
