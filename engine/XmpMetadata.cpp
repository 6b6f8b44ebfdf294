// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/XmpMetadata.h"

#include "engine/MuPdf.h"
#include "engine/XmlElements.h"

#include <mupdf/pdf.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace engine
{

namespace
{

using Buffer = Handle<fz_buffer, fz_drop_buffer>;
using Xml = Handle<fz_xml, fz_drop_xml>;

// XMP packets hold a few kilobytes (a little more with padding and
// thumbnails); a larger stream is not read.
constexpr std::size_t MaxXmpBytes = 4 << 20;
constexpr std::size_t ReadChunkBytes = 64 << 10;

// The "li" items of the property's array, or the property's own text when
// it holds no array.
std::vector<std::string> ItemsOf(fz_xml* property)
{
    std::vector<std::string> items;
    if (!property)
        return items;
    if (fz_xml* array = fz_xml_down(property); array) {
        for (fz_xml* node = array; node; node = fz_xml_next(node)) {
            const std::string_view name = LocalName(node);
            if (name != "Alt" && name != "Seq" && name != "Bag")
                continue;
            for (fz_xml* item = fz_xml_down(node); item; item = fz_xml_next(item)) {
                if (LocalName(item) != "li")
                    continue;
                std::string text = TextOf(item);
                if (text.empty())
                    continue;
                // The default language's entry leads an alternative.
                const char* lang = fz_xml_att(item, "xml:lang");
                if (lang && std::string_view(lang) == "x-default")
                    items.insert(items.begin(), std::move(text));
                else
                    items.push_back(std::move(text));
            }
            return items;
        }
    }
    if (std::string text = TextOf(property); !text.empty())
        items.push_back(std::move(text));
    return items;
}

// The bytes of the catalog's metadata stream; empty when there is none, it
// cannot be read, or it is larger than MaxXmpBytes.
std::string MetadataStream(fz_context* ctx, fz_document* document)
{
    std::string bytes;
    const bool read = Guarded(ctx, [&] {
        pdf_document* pdf = pdf_specifics(ctx, document);
        if (!pdf)
            return;
        pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root));
        pdf_obj* metadata = pdf_dict_get(ctx, catalog, PDF_NAME(Metadata));
        if (!pdf_is_stream(ctx, metadata))
            return;
        Stream stream(ctx, pdf_open_stream(ctx, metadata));
        std::string chunk(ReadChunkBytes, '\0');
        while (bytes.size() <= MaxXmpBytes) {
            const std::size_t got =
                fz_read(ctx, stream.get(), reinterpret_cast<unsigned char*>(chunk.data()), chunk.size());
            if (got == 0)
                return;
            bytes.append(chunk, 0, got);
        }
        bytes.clear(); // too large
    });
    if (!read)
        bytes.clear();
    return bytes;
}

} // namespace

XmpFacts ReadXmpFacts(fz_context* ctx, fz_document* document)
{
    XmpFacts facts;
    const std::string bytes = MetadataStream(ctx, document);
    if (bytes.empty())
        return facts;
    Xml xml(ctx);
    Buffer buffer(ctx);
    if (!Guarded(ctx,
                 [&] {
                     buffer.reset(fz_new_buffer_from_copied_data(
                         ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
                     xml.reset(fz_parse_xml(ctx, buffer.get(), 0));
                 }) ||
        !xml)
        return facts;
    if (const std::vector<std::string> titles = ItemsOf(FindElement(xml.get(), "title")); !titles.empty())
        facts.title = titles.front();
    for (const std::string& name : ItemsOf(FindElement(xml.get(), "creator")))
        facts.author += (facts.author.empty() ? "" : ", ") + name;
    if (const std::vector<std::string> languages = ItemsOf(FindElement(xml.get(), "language")); !languages.empty())
        facts.language = languages.front();
    return facts;
}

} // namespace engine
