// SPDX-License-Identifier: AGPL-3.0-or-later
// The documents an EPUB 3 book adds to an OEBPS package: the package
// document ("package.opf"), the navigation document ("nav.xhtml") and
// META-INF/container.xml; and the page files turned into EPUB 3 content
// documents. The toc.ncx of the package stays in the book for older readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folvara::oebps
{

struct BookMetadata {
    std::string title;
    std::string author;     // empty: none
    std::string language;   // BCP 47, e.g. "en", "zh"
    std::string identifier; // e.g. "urn:uuid:..."
    std::string date;       // publication date "YYYY-MM-DD"; empty: none
    std::string modified;   // last modification "YYYY-MM-DDThh:mm:ssZ"
    // Pages turn from right to left (Arabic, Persian, Hebrew books).
    bool rightToLeft = false;
};

// One entry of the book's table of contents.
struct NavPoint {
    std::string label;
    std::string href; // relative to the package folder, e.g. "page-1.html#page-3"
    std::vector<NavPoint> children;
};

struct ManifestFile {
    std::string href;      // a file of the package folder
    std::string mediaType; // e.g. "image/png"
};

struct EpubContents {
    std::vector<std::string> pages;       // page files in reading order
    std::vector<ManifestFile> otherFiles; // style sheet, pictures, toc.ncx ...
    std::string coverImage;               // href of the cover picture; empty: none
};

// The file names the EPUB's own documents have in the package folder.
inline constexpr std::string_view EpubPackageDocumentName = "package.opf";
inline constexpr std::string_view EpubNavDocumentName = "nav.xhtml";

std::string epubPackageDocument(const BookMetadata& metadata, const EpubContents& contents);
std::string epubNavDocument(const BookMetadata& metadata, const std::vector<NavPoint>& toc);
// container.xml naming the package document at `packagePath` in the archive.
std::string epubContainerDocument(std::string_view packagePath);

// A page file as an EPUB 3 content document: the XHTML 1.1 document type
// and the http-equiv content type become their XHTML5 forms, named
// character references (which XHTML5 has no DTD for) become numeric ones,
// and an empty title gets the book's title.
std::string epubContentDocument(std::string_view page, std::string_view bookTitle);

// toc.ncx for an EPUB: without its document type declaration, whose public
// and system identifiers EPUB 3 forbids.
std::string epubNcxDocument(std::string_view ncx);

} // namespace folvara::oebps
