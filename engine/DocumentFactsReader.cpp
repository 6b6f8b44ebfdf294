// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/DocumentFactsReader.h"

#include "engine/MuPdf.h"
#include "engine/XmpMetadata.h"
#include "model/FileNameTitle.h"
#include "model/NameUuid.h"

#include <mupdf/pdf.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

namespace
{

using folvara::model::DocumentFacts;
using folvara::model::LinkTarget;
using folvara::model::OutlineEntry;
using folvara::model::PageLink;

using Outline = Handle<fz_outline, fz_drop_outline>;
using Links = Handle<fz_link, fz_drop_link>;

// The UTF-8 value of a metadata key, whole; empty when the document has none.
std::string Metadata(fz_context* ctx, fz_document* document, const char* key)
{
    std::string value(256, '\0');
    int needed = -1;
    if (!Guarded(ctx, [&] { needed = fz_lookup_metadata(ctx, document, key, value.data(), int(value.size())); }) ||
        needed <= 0)
        return {};
    if (static_cast<std::size_t>(needed) > value.size()) {
        value.resize(static_cast<std::size_t>(needed));
        if (!Guarded(ctx, [&] { needed = fz_lookup_metadata(ctx, document, key, value.data(), int(value.size())); }) ||
            needed <= 0)
            return {};
    }
    value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
    return value;
}

// Where uri leads. Inside links whose page cannot be found are marked
// unresolved; the place on the page is kept when the destination names one.
LinkTarget TargetOf(fz_context* ctx, fz_document* document, const char* uri)
{
    LinkTarget target;
    if (!uri || !*uri)
        return target;
    if (fz_is_external_link(ctx, uri)) {
        target.uri = uri;
        return target;
    }
    int page = -1;
    fz_link_dest dest = fz_make_link_dest_none();
    Guarded(ctx, [&] {
        dest = fz_resolve_link_dest(ctx, document, uri);
        page = fz_page_number_from_location(ctx, document, dest.loc);
    });
    if (page < 0) {
        target.unresolved = true;
        return target;
    }
    target.page = page + 1;
    const bool namesTop = dest.type == FZ_LINK_DEST_XYZ || dest.type == FZ_LINK_DEST_FIT_H ||
                          dest.type == FZ_LINK_DEST_FIT_BH || dest.type == FZ_LINK_DEST_FIT_R;
    if (namesTop && std::isfinite(dest.y))
        target.y = dest.y;
    return target;
}

// Readers show a few levels of a table of contents at most, and the
// writers and the builder nest one element per level: entries below this
// level are listed in the last one, in the outline's order.
constexpr int kDeepestOutlineLevel = 8;

OutlineEntry EntryOf(fz_context* ctx, fz_document* document, const fz_outline* entry)
{
    OutlineEntry item;
    item.title = entry->title ? entry->title : "";
    item.target = TargetOf(ctx, document, entry->uri);
    return item;
}

// The entries below entry (not entry itself), in the outline's order, as one
// flat list: a walk with a stack of its own, as deep as the document nests.
void FlattenBelow(fz_context* ctx, fz_document* document, const fz_outline* entry, std::vector<OutlineEntry>& out)
{
    std::vector<const fz_outline*> pending;
    if (entry->down)
        pending.push_back(entry->down);
    while (!pending.empty()) {
        const fz_outline* item = pending.back();
        pending.pop_back();
        out.push_back(EntryOf(ctx, document, item));
        if (item->next)
            pending.push_back(item->next);
        if (item->down)
            pending.push_back(item->down);
    }
}

void ReadOutline(fz_context* ctx, fz_document* document, const fz_outline* entry, std::vector<OutlineEntry>& out,
                 int level = 1)
{
    for (; entry; entry = entry->next) {
        out.push_back(EntryOf(ctx, document, entry));
        if (level < kDeepestOutlineLevel) {
            ReadOutline(ctx, document, entry->down, out.back().children, level + 1);
        } else {
            FlattenBelow(ctx, document, entry, out);
        }
    }
}

// The language the PDF's catalog names (/Lang), else its information entry.
std::string Language(fz_context* ctx, fz_document* document)
{
    std::string language;
    Guarded(ctx, [&] {
        pdf_document* pdf = pdf_specifics(ctx, document);
        if (!pdf)
            return;
        pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Root));
        const char* lang = pdf_to_text_string(ctx, pdf_dict_get(ctx, catalog, PDF_NAME(Lang)));
        if (lang)
            language = lang;
    });
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!language.empty() && blank(language.back()))
        language.pop_back();
    while (!language.empty() && blank(language.front()))
        language.erase(0, 1);
    return language.empty() ? Metadata(ctx, document, "info:Language") : language;
}

struct ThreadStateRelease {
    ~ThreadStateRelease() { OPENSSL_thread_stop(); }
};

} // namespace

std::string DocumentIdentifier(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // OpenSSL's SHA-256 uses the processor's own instructions: MuPDF's took
    // longer than reading the pictures of a comic book. OpenSSL keeps state
    // per thread (its error queue) and frees it from a thread-exit handler,
    // which can still run on the worker thread while the process exits and
    // frees the same state; it is freed here, when the hash is done.
    const ThreadStateRelease releaseThreadState;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> state(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!state || !EVP_DigestInit_ex(state.get(), EVP_sha256(), nullptr))
        return {};
    std::vector<char> chunk(1 << 20);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!EVP_DigestUpdate(state.get(), chunk.data(), static_cast<size_t>(in.gcount())))
            return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    if (in.bad() || !EVP_DigestFinal_ex(state.get(), digest, nullptr))
        return {};
    // A name-based UUID on the first 128 bits of the hash.
    std::array<unsigned char, 16> first;
    std::copy_n(digest, first.size(), first.begin());
    return folvara::model::NameUuidUrn(first);
}

void ReadDocumentFacts(fz_context* ctx, fz_document* document, DocumentFacts& facts)
{
    facts.title = Metadata(ctx, document, FZ_META_INFO_TITLE);
    facts.author = Metadata(ctx, document, FZ_META_INFO_AUTHOR);
    facts.language = Language(ctx, document);
    // The information entries win where they say something; the XMP
    // metadata fills the gaps, and replaces a title that names a file.
    const XmpFacts xmp = ReadXmpFacts(ctx, document);
    const bool titleNamesFile = folvara::model::looksLikeFileName(facts.title);
    if ((facts.title.empty() || titleNamesFile) && !xmp.title.empty() && !folvara::model::looksLikeFileName(xmp.title))
        facts.title = xmp.title;
    if (facts.author.empty())
        facts.author = xmp.author;
    if (facts.language.empty())
        facts.language = xmp.language;
    facts.creationDate = Metadata(ctx, document, FZ_META_INFO_CREATIONDATE);
    Outline outline(ctx);
    std::string error;
    if (!Guarded(
            ctx, [&] { outline.reset(fz_load_outline(ctx, document)); }, &error))
        fz_warn(ctx, "cannot read the outline: %s", error.c_str());
    ReadOutline(ctx, document, outline.get(), facts.outline);
}

std::vector<PageLink> ReadPageLinks(fz_context* ctx, fz_document* document, fz_page* page)
{
    Links links(ctx);
    std::string error;
    if (!Guarded(
            ctx, [&] { links.reset(fz_load_links(ctx, page)); }, &error))
        fz_warn(ctx, "cannot read a page's links: %s", error.c_str());
    std::vector<PageLink> result;
    for (const fz_link* link = links.get(); link; link = link->next)
        result.push_back(PageLink{Rect{link->rect.x0, link->rect.y0, link->rect.x1, link->rect.y1},
                                  TargetOf(ctx, document, link->uri)});
    return result;
}

} // namespace engine
