// SPDX-License-Identifier: AGPL-3.0-or-later
#include "oebps/OpfWriter.h"

#include "oebps/PackageText.h"
#include "oebps/PictureFiles.h"
#include "oebps/TextFile.h"
#include "oebps/XmlText.h"

#include <string_view>

namespace folvara::oebps
{
namespace
{

// Assembles "content.opf" as one string, in the order head, manifest, spine, guide, and writes it
// out. The optional head lines are prepared first and filled into the template together with the
// escaped metadata; the file lists are then appended one item at a time. Manifest and spine both
// derive a page file's id from its name, and that shared id is what links them. The creator, date
// and cover placeholders have no line break of their own in the template: their values bring it,
// so an empty value leaves no blank line.
constexpr std::string_view OpfHead =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n"
    "\t<metadata xmlns:opf=\"http://www.idpf.org/2007/opf\"  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
    "\t\t<dc:title>##Title##</dc:title>\r\n"
    "##Creator##"
    "\t\t<dc:contributor opf:role=\"bkp\">##Title##</dc:contributor>\r\n"
    "\t\t<dc:language>##Language##</dc:language>\r\n"
    "\t\t<dc:identifier id=\"EPB-UUID\" opf:scheme=\"uuid\">##Identifier##</dc:identifier>\r\n"
    "##Date####Cover##"
    "\t</metadata>\r\n"
    "\t<manifest>\r\n";

} // namespace

std::string opfDocument(const BookMetadata& metadata, const OpfFiles& files)
{
    // Escaped once for two uses, the file-as attribute and the element's text.
    const std::string author = XmlEscaped(metadata.author);
    const std::string creator = author.empty() ? std::string()
                                               : "\t\t<dc:creator opf:role=\"aut\" opf:file-as=\"" + author + "\">" +
                                                     author + "</dc:creator>\r\n";
    const std::string date = metadata.date.empty() ? std::string()
                                                   : "\t\t<dc:date opf:event=\"original-publication\">" +
                                                         XmlEscaped(metadata.date) + "</dc:date>\r\n";
    // The builder takes the cover from this meta (EXTH 201/202 and the
    // library's thumbnail); the guide names it for other readers.
    const std::string cover =
        files.coverImage.empty() ? std::string() : "\t\t<meta name=\"cover\" content=\"cover\" />\r\n";
    // Creator, date and cover are finished markup whose inner text is already escaped; escaping
    // them again would turn their tags into text. The title fills two places, dc:title and the
    // contributor.
    std::string opf = fillTemplate(OpfHead, {{"##Title##", XmlEscaped(metadata.title)},
                                             {"##Creator##", creator},
                                             {"##Language##", XmlEscaped(metadata.language)},
                                             {"##Identifier##", XmlEscaped(metadata.identifier)},
                                             {"##Date##", date},
                                             {"##Cover##", cover}});
    opf += "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n";
    opf += "\t\t<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n";
    // "page-3.html" is listed with the id "page-3". Page and picture names go in unescaped, so
    // they must hold no markup characters, and ids must be unique in the manifest: two names that
    // differ only in their extension would clash, as would "ncx", "styles" or "cover" before the
    // dot.
    for (const std::string& file : files.pageFiles) {
        opf += "\t\t<item id=\"";
        opf += withoutExtension(file);
        opf += "\" href=\"" + file + "\" media-type=\"application/xhtml+xml\" />\r\n";
    }
    for (const std::string& picture : files.pictureFiles)
        opf += "\t\t<item id=\"" + std::string(withoutExtension(picture)) + "\" href=\"" + picture +
               "\" media-type=\"" + std::string(pictureMediaType(picture)) + "\" />\r\n";
    // The fixed id is the one the cover meta in the head refers to. The media type is fixed too,
    // so the cover picture has to be a JPEG.
    if (!files.coverImage.empty())
        opf += "\t\t<item id=\"cover\" href=\"" + XmlEscaped(files.coverImage) + "\" media-type=\"image/jpeg\" />\r\n";
    opf += "\t</manifest>\r\n";
    // The toc attribute names the manifest id of "toc.ncx"; the two must change together.
    opf += metadata.rightToLeft ? "\t<spine toc=\"ncx\" page-progression-direction=\"rtl\">\r\n"
                                : "\t<spine toc=\"ncx\">\r\n";
    // The itemrefs set the reading order, so pageFiles must come in that order. Each idref has to
    // equal the id built in the manifest loop.
    for (const std::string& file : files.pageFiles) {
        opf += "\t\t<itemref idref=\"";
        opf += withoutExtension(file);
        opf += "\" linear=\"yes\" />\r\n";
    }
    opf += "\t</spine>\r\n";
    // The guide follows the spine, as OPF 2.0 orders the package's children, and is left out whole
    // without a cover.
    if (!files.coverImage.empty())
        opf += "\t<guide>\r\n\t\t<reference type=\"cover\" title=\"Cover\" href=\"" + XmlEscaped(files.coverImage) +
               "\" />\r\n\t</guide>\r\n";
    opf += "</package>\r\n";
    return opf;
}

bool writeOpfDocument(const std::filesystem::path& folder, const BookMetadata& metadata, const OpfFiles& files,
                      std::string& error)
{
    return WriteTextFile(folder / "content.opf", opfDocument(metadata, files), error);
}

} // namespace folvara::oebps
