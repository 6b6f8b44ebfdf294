// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/XpsCoreProperties.h"

#include "engine/MuPdf.h"
#include "engine/XmlElements.h"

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

// The parsed part of archive at name; empty when it is missing, not XML, or
// larger than a metadata part has reason to be (it would be inflated and
// parsed whole).
bool ParsePart(fz_context* ctx, fz_archive* archive, const std::string& name, Xml& xml)
{
    constexpr std::size_t kLargestPart = 1 << 20;
    Stream entry(ctx);
    Buffer bytes(ctx);
    volatile bool tooLarge = false;
    const bool parsed = Guarded(ctx, [&] {
        if (!fz_has_archive_entry(ctx, archive, name.c_str()))
            return;
        entry.reset(fz_open_archive_entry(ctx, archive, name.c_str()));
        bytes.reset(fz_new_buffer(ctx, 4096));
        unsigned char chunk[4096];
        for (size_t got; (got = fz_read(ctx, entry.get(), chunk, sizeof chunk)) > 0;) {
            if (fz_buffer_storage(ctx, bytes.get(), nullptr) + got > kLargestPart) {
                tooLarge = true;
                return;
            }
            fz_append_data(ctx, bytes.get(), chunk, got);
        }
        xml.reset(fz_parse_xml(ctx, bytes.get(), 0));
    });
    if (tooLarge)
        fz_warn(ctx, "the package part %s is larger than %zu bytes: its metadata is skipped", name.c_str(),
                kLargestPart);
    return parsed && xml;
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
