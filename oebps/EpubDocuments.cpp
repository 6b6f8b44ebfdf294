// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/EpubDocuments.h"

#include "oebps/XmlText.h"

#include <array>
#include <cctype>
#include <utility>

namespace folvara::oebps
{
namespace
{

// Builds the XML texts of an EPUB 3 book as strings, without touching a file. The package,
// navigation and container documents are put together from metadata and lists, with text values
// escaped on the way in, while the page and NCX converters take finished markup and exchange or
// cut exact pieces of it. Manifest, spine and cover entry agree because they derive ids from file
// names through the same function. The contents list is written recursively, each nested list
// inside its parent's list item.
void appendNavList(std::string& out, const std::vector<NavPoint>& points, int depth)
{
    // Two blanks per depth, and children go two depths down because the list item takes the one
    // between: "ol" at column 0, "li" at 2, the nested "ol" at 4.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "<ol>\n";
    for (const NavPoint& point : points) {
        out += indent + "  <li><a href=\"" + XmlEscaped(point.href) + "\">" + XmlEscaped(point.label) + "</a>";
        if (!point.children.empty()) {
            out += "\n";
            appendNavList(out, point.children, depth + 2);
            out += indent + "  ";
        }
        out += "</li>\n";
    }
    out += indent + "</ol>\n";
}

// "page-1.html" becomes "f-page-1.html" and "my pic.png" becomes "f-my_pic.png". The prefix
// supplies the leading letter for names that begin with a digit.
std::string itemId(std::string_view href)
{
    // Manifest ids are XML names: letters, digits, '-', '_' and '.' after a letter.
    std::string id = "f-";
    // The cast matters for bytes above 127: isalnum is undefined for negative values, which a
    // signed char would give.
    for (char c : href)
        id += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    return id;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, as an empty one matches
    // everywhere.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string epubPackageDocument(const BookMetadata& metadata, const EpubContents& contents)
{
    std::string opf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                      "unique-identifier=\"book-id\">\n"
                      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    // This id has to equal the unique-identifier attribute of the package element above.
    opf += "    <dc:identifier id=\"book-id\">" + XmlEscaped(metadata.identifier) + "</dc:identifier>\n";
    opf += "    <dc:title>" + XmlEscaped(metadata.title) + "</dc:title>\n";
    if (!metadata.author.empty())
        opf += "    <dc:creator>" + XmlEscaped(metadata.author) + "</dc:creator>\n";
    opf += "    <dc:language>" + XmlEscaped(metadata.language) + "</dc:language>\n";
    if (!metadata.date.empty())
        opf += "    <dc:date>" + XmlEscaped(metadata.date) + "</dc:date>\n";
    opf += "    <meta property=\"dcterms:modified\">" + XmlEscaped(metadata.modified) + "</meta>\n";
    // The EPUB 2 way to name the cover, kept for older readers. It refers to the manifest id, not
    // the file name; the EPUB 3 way is the "cover-image" property below, which needs the cover
    // among the other files.
    if (!contents.coverImage.empty())
        opf += "    <meta name=\"cover\" content=\"" + itemId(contents.coverImage) + "\"/>\n";
    opf += "  </metadata>\n  <manifest>\n";
    // The navigation document is listed here, so the caller's lists must not hold it too. Its id
    // cannot clash with a file's, since those start with "f-".
    opf += "    <item id=\"nav\" href=\"" + std::string(EpubNavDocumentName) +
           "\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
    for (const std::string& page : contents.pages)
        opf += "    <item id=\"" + itemId(page) + "\" href=\"" + XmlEscaped(page) +
               "\" media-type=\"application/xhtml+xml\"/>\n";
    // The spine refers to the NCX by its manifest id, which is picked up by media type while the
    // manifest is written; without an NCX the attribute is left out.
    std::string ncxId;
    for (const ManifestFile& file : contents.otherFiles) {
        opf += "    <item id=\"" + itemId(file.href) + "\" href=\"" + XmlEscaped(file.href) + "\" media-type=\"" +
               XmlEscaped(file.mediaType) + "\"";
        if (file.href == contents.coverImage)
            opf += " properties=\"cover-image\"";
        opf += "/>\n";
        if (file.mediaType == "application/x-dtbncx+xml")
            ncxId = itemId(file.href);
    }
    opf += "  </manifest>\n  <spine";
    if (!ncxId.empty())
        opf += " toc=\"" + ncxId + "\"";
    if (metadata.rightToLeft)
        opf += " page-progression-direction=\"rtl\"";
    opf += ">\n";
    // The spine order is the reading order, so the pages must arrive in that order.
    for (const std::string& page : contents.pages)
        opf += "    <itemref idref=\"" + itemId(page) + "\"/>\n";
    opf += "  </spine>\n</package>\n";
    return opf;
}

std::string epubNavDocument(const BookMetadata& metadata, const std::vector<NavPoint>& toc)
{
    std::string nav = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    if (!metadata.language.empty())
        nav += " xml:lang=\"" + XmlEscaped(metadata.language) + "\" lang=\"" + XmlEscaped(metadata.language) + "\"";
    nav += ">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" + XmlEscaped(metadata.title) +
           "</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + XmlEscaped(metadata.title) +
           "</h1>\n";
    // A navigation list needs at least one entry, so a book without contents gets one that points
    // at the navigation itself.
    if (toc.empty())
        nav += "<ol>\n  <li><a href=\"#toc\">" + XmlEscaped(metadata.title) + "</a></li>\n</ol>\n";
    else
        appendNavList(nav, toc, 0);
    nav += "</nav>\n</body>\n</html>\n";
    return nav;
}

std::string epubContainerDocument(std::string_view packagePath)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "  <rootfiles>\n"
           "    <rootfile full-path=\"" +
           XmlEscaped(packagePath) +
           "\" media-type=\"application/oebps-package+xml\"/>\n"
           "  </rootfiles>\n"
           "</container>\n";
}

std::string epubContentDocument(std::string_view page, std::string_view bookTitle)
{
    std::string document(page);
    // The match is exact, down to the two blanks after "html"; a page with another declaration
    // keeps it.
    replaceAll(document,
               "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
               "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">",
               "<!DOCTYPE html>");
    replaceAll(document, "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>",
               "<meta charset=\"utf-8\"/>");
    // Only a completely empty title is filled; "<title>Intro</title>" stays as it is.
    replaceAll(document, "<title></title>", "<title>" + XmlEscaped(bookTitle) + "</title>");
    // The writers use these named references only.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> Named = {
        {{"&nbsp;", "&#160;"}, {"&shy;", "&#173;"}}};
    // Text that shows a reference literally is not touched: "&amp;nbsp;" does not contain
    // "&nbsp;".
    for (const auto& [name, number] : Named)
        replaceAll(document, name, number);
    return document;
}

std::string epubNcxDocument(std::string_view ncx)
{
    std::string document(ncx);
    const std::size_t start = document.find("<!DOCTYPE");
    if (start == std::string::npos)
        return document;
    // The declaration is taken to end at the first '>'; if there is none, the text is returned
    // unchanged.
    std::size_t end = document.find('>', start);
    if (end == std::string::npos)
        return document;
    ++end;
    // The line break behind the declaration goes too, so no blank line is left between the XML
    // declaration and the root element.
    while (end < document.size() && (document[end] == '\r' || document[end] == '\n'))
        ++end;
    document.erase(start, end - start);
    return document;
}

} // namespace folvara::oebps
