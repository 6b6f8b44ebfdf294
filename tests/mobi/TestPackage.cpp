// SPDX-License-Identifier: AGPL-3.0-or-later
#include "TestPackage.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace
{

const char* kPageHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n<title></title>\r\n"
    "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
    "</head>\r\n<body>\r\n";
const char* kPageFooter = "</body>\r\n</html>\r\n";

// Writes the tree depth first. The counter is shared by all levels, so ids stay unique: the first
// point is navPoint-0 with playOrder 1, and its first child navPoint-1 with playOrder 2. Labels go
// out unescaped and must be valid XML text already.
void writeNavPoints(std::ostringstream& out, const std::vector<TestNavPoint>& points, int& counter)
{
    for (const TestNavPoint& point : points) {
        const int number = counter++;
        out << "<navPoint id=\"navPoint-" << number << "\" playOrder=\"" << number + 1 << "\"><navLabel><text>"
            << point.label << "</text></navLabel><content src=\"" << point.src << "\" />";
        writeNavPoints(out, point.children, counter);
        out << "</navPoint>\r\n";
    }
}

void appendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

TestPackage::TestPackage()
{
    // mkdtemp overwrites the six X in place, so it needs a writable string, and the folder's real
    // name is in pattern afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "folvara-mobi-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
    styles_ = "p{margin: 0.25em 0; padding: 0.25em; text-align: justify; text-indent: 0.75em;}\r\n"
              ".imgdiv{width:100%;text-align:center;}\r\n"
              ".imgbase{max-width:100%;height:auto;}\r\n"
              "p.txtcenter{text-align:center;}\r\n"
              "p.txtright{text-align:right;}\r\n"
              "td{vertical-align:top;}\r\n";
}

TestPackage::~TestPackage()
{
    // The overload with an error code does not throw for a failed removal, which in a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TestPackage::addPage(const std::string& name, const std::string& body, bool linear)
{
    writeFile(folder_ / name, std::string(kPageHeader) + body + kPageFooter);
    // The id is the name up to its last dot, "page-1" for "page-1.html", or the whole name without
    // one. Names that differ only in their ending would share an id, and "ncx" and "styles" are
    // taken by write().
    items_.push_back({name.substr(0, name.rfind('.')), name, "application/xhtml+xml", true, linear});
    return name;
}

void TestPackage::addFile(const std::string& name, const std::string& content, const std::string& mediaType)
{
    writeFile(folder_ / name, content);
    items_.push_back({name.substr(0, name.rfind('.')), name, mediaType, false, true});
}

void TestPackage::addMissing(const std::string& name, const std::string& mediaType)
{
    items_.push_back({name.substr(0, name.rfind('.')), name, mediaType, false, true});
}

void TestPackage::write()
{
    writeFile(folder_ / "styles.css", styles_);

    // The default list is rebuilt on each call, so a second write() does not double the entries.
    // It uses the item ids as labels.
    if (!customNavigation_) {
        navigation_.clear();
        for (const Item& item : items_)
            if (item.spine)
                navigation_.push_back({item.id, item.name, {}});
    }
    std::ostringstream ncx;
    ncx << "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
           "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"en-gb\">\r\n"
           "\t<head>\r\n\t\t<meta name=\"dtb:uid\" content=\"0\" />\r\n\t</head>\r\n"
           "\t<docTitle>\r\n\t\t<text>"
        << title_ << "</text>\r\n\t</docTitle>\r\n\t<navMap>\r\n";
    int counter = 0;
    writeNavPoints(ncx, navigation_, counter);
    ncx << "\t</navMap>\r\n</ncx>";
    writeFile(folder_ / "toc.ncx", ncx.str());

    std::ostringstream document;
    document
        << "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n"
           "\t<metadata xmlns:opf=\"http://www.idpf.org/2007/opf\"  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
           "\t\t<dc:title>"
        << title_ << "</dc:title>\r\n"
        << "\t\t<dc:creator opf:role=\"aut\" opf:file-as=\"" << author_ << "\">" << author_ << "</dc:creator>\r\n"
        << "\t\t<dc:subject>none</dc:subject>\r\n"
           "\t\t<dc:contributor opf:role=\"bkp\">"
        << title_ << "</dc:contributor>\r\n"
        << "\t\t<dc:language>en-gb</dc:language>\r\n"
           "\t\t<dc:identifier id=\"EPB-UUID\">none</dc:identifier>\r\n"
           "\t\t<dc:date opf:event=\"original-publication\">2026-12-15</dc:date>\r\n";
    // The value is a manifest id, such as "image-1", not a file name.
    if (!cover_.empty())
        document << "\t\t<meta name=\"cover\" content=\"" << cover_ << "\" />\r\n";
    document << "\t</metadata>\r\n\t<manifest>\r\n"
                "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n"
                "\t\t<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n";
    for (const Item& item : items_)
        document << "\t\t<item id=\"" << item.id << "\" href=\"" << item.name << "\" media-type=\"" << item.mediaType
                 << "\" />\r\n";
    document << "\t</manifest>\r\n\t<spine toc=\"ncx\"";
    if (!pageProgression_.empty())
        document << " page-progression-direction=\"" << pageProgression_ << "\"";
    document << ">\r\n";
    // Reading order is the order in which the pages were added; files without the spine flag
    // appear in the manifest only.
    for (const Item& item : items_)
        if (item.spine)
            document << "\t\t<itemref idref=\"" << item.id << "\" linear=\"" << (item.linear ? "yes" : "no")
                     << "\" />\r\n";
    document << "\t</spine>\r\n</package>\r\n";
    writeFile(opf(), document.str());
}

std::string TestPackage::readFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // not an exception.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void TestPackage::writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A failed open also leaves the stream in a failed state, so this one check covers opening and
    // writing.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string makePng(int width, int height, const std::string& pattern)
{
    // Starts as opaque white: only "alpha" changes the fourth byte, and an unknown pattern leaves
    // the picture white.
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4, 255);
    // A fixed seed, so "noise" is the same picture each time.
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            if (pattern == "flat") {
                p[0] = 30, p[1] = 120, p[2] = 200;
            } else if (pattern == "noise") {
                p[0] = static_cast<unsigned char>(random()), p[1] = static_cast<unsigned char>(random()),
                p[2] = static_cast<unsigned char>(random());
            } else if (pattern == "text") {
                // Strokes three pixels wide every twelve columns, in bands of nine rows: columns 0
                // to 2 and 12 to 14, rows 0 to 8 and 18 to 26.
                const bool ink = (x / 3) % 4 == 0 && (y / 9) % 2 == 0;
                p[0] = p[1] = p[2] = ink ? 0 : 255;
            } else if (pattern == "alpha") {
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 128;
            }
        }
    }
    std::string png;
    stbi_write_png_to_func(appendToString, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}
