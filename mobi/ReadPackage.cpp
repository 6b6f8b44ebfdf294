// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/ReadPackage.h"

#include <algorithm>

namespace folvara::mobi
{

namespace
{

// Turns a package document into the list of documents a book is built from, and later checks the
// manifest for entries the book did not use. readPackage loads the OPF into a heap-held
// BookPackage, then walks the spine and stores pointers into that package's manifest, with the
// item names kept beside them. reportUnusedManifestItems needs those names and the picture names
// of the flow, so it can run only once both exist. The media type sets decide what counts as a
// document, a picture or a known type to pass over.
const std::unordered_set<std::string> kDocumentTypes = {"application/xhtml+xml", "text/html", "text/x-oeb1-document"};
const std::unordered_set<std::string> kImageTypes = {"image/png", "image/jpeg", "image/jpg", "image/gif", "image/bmp"};
// Media types a package may list that have no place in a MOBI 6 book.
const std::unordered_set<std::string> kIgnoredTypes = {"text/css",
                                                       "application/x-dtbncx+xml",
                                                       "image/svg+xml",
                                                       "application/vnd.ms-opentype",
                                                       "application/x-font-ttf",
                                                       "application/x-font-otf",
                                                       "application/font-woff",
                                                       "font/ttf",
                                                       "font/otf",
                                                       "font/woff",
                                                       "font/woff2",
                                                       "application/xml",
                                                       "text/xml",
                                                       "application/adobe-page-template+xml",
                                                       "application/oebps-page-map+xml",
                                                       "application/smil+xml",
                                                       "application/javascript",
                                                       "text/javascript"};

} // namespace

bool isDocumentType(const std::string& mediaType)
{
    return kDocumentTypes.count(mediaType) > 0;
}

bool isPictureType(const std::string& mediaType)
{
    return kImageTypes.count(mediaType) > 0;
}

std::unique_ptr<BookPackage> readPackage(const std::filesystem::path& opfPath, Diagnostics& diagnostics)
{
    auto book = std::make_unique<BookPackage>();
    // Loaded in place, because documents will point into this manifest; copying the package
    // afterwards would leave those pointers on the old one.
    OpfPackage& package = book->package;
    if (!loadOpfPackage(opfPath, package, diagnostics))
        return nullptr;
    const std::string& opfName = package.fileName;

    // Two passes over the spine put the linear items first: a (linear), b (not linear), c (linear)
    // comes out as a, c, b.
    for (bool linear : {true, false}) {
        for (const SpineItem& spineItem : package.spine) {
            if (spineItem.linear != linear)
                continue;
            const ManifestItem* item = package.itemById(spineItem.idref);
            if (!item) {
                // Reporting and moving on lets one run list all the bad spine entries; the
                // hasErrors() test at the end then refuses the book.
                diagnostics.error(opfName,
                                  "the spine refers to '" + spineItem.idref + "', which is not in the manifest");
                continue;
            }
            if (!isDocumentType(item->mediaType)) {
                diagnostics.error(item->name,
                                  "spine document has media type '" + item->mediaType + "', which cannot be read");
                continue;
            }
            // insert() gives true only for a new name, so a document the spine repeats keeps the
            // first place it got.
            if (book->documentNames.insert(item->name).second)
                book->documents.push_back(item);
        }
    }
    // An empty spine goes through both passes without an error, so it needs one of its own.
    if (package.spine.empty())
        diagnostics.error(opfName, "the spine lists no documents; there is nothing to build");
    if (diagnostics.hasErrors())
        return nullptr;
    return book;
}

void reportUnusedManifestItems(const BookPackage& book, const BookFlow& flow, Diagnostics& diagnostics)
{
    const OpfPackage& package = book.package;
    const std::unordered_set<std::string> pictureNames(flow.imageNames.begin(), flow.imageNames.end());
    for (const ManifestItem& item : package.manifest) {
        if (book.documentNames.count(item.name) || pictureNames.count(item.name) || item.id == package.tocId)
            continue;
        // An unknown type gets this warning alone. The existence test is for known types, such as
        // a document left out of the spine; stylesheets are exempt from it.
        if (!isDocumentType(item.mediaType) && !isPictureType(item.mediaType) && !kIgnoredTypes.count(item.mediaType))
            diagnostics.warning(item.name, "unknown media type '" + item.mediaType + "'; the file is left out");
        else if (item.mediaType != "text/css" && !std::filesystem::exists(package.pathOf(item)))
            diagnostics.warning(item.name, "listed in the manifest but missing");
    }
}

} // namespace folvara::mobi
