// SPDX-License-Identifier: AGPL-3.0-or-later
// The EPUB book: read back with libzip and libxml2 as a reading system would.
#include "oebps/EpubArchive.h"
#include "oebps/EpubDocuments.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace folvara::oebps;

namespace
{

// Binary mode keeps the "\r\n" of the pages unchanged on every platform. The temporary stream
// closes at the end of the statement, so the file is complete when the next step reads it.
void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A page before it goes into the book: XHTML 1.1 document type, empty title and "&nbsp;", a name
// that only the DTD defines. The second test checks that the archive holds a changed form of each.
const std::string LinePage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                             "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
                             "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n<title></title>\r\n"
                             "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/>\r\n"
                             "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
                             "</head>\r\n<body>\r\n<p><a id=\"page-1\"></a></p>\r\n"
                             "<p><span class=\"s0\">one</span>&nbsp;<span class=\"s0\">two</span></p>\r\n"
                             "</body>\r\n</html>\r\n";

// The book a small package makes: two pages, a picture as the cover (of
// flat colour, as a rendered page mostly is), the NCX of the MOBI builder's
// package beside the EPUB's own documents.
std::filesystem::path makeBook(const TemporaryFolder& temp)
{
    const auto folder = temp.Path() / "OEBPS";
    std::filesystem::create_directories(folder);
    writeFile(folder / "page-1.html", LinePage);
    writeFile(folder / "page-2.html", LinePage);
    writeFile(folder / "styles.css", "p{margin:0}\n");
    // 16384 equal bytes between two pairs of marker bytes. It is no real image, but it compresses
    // very well, which the test of the entry's compressed size needs.
    writeFile(folder / "cover.jpg", "\xFF\xD8" + std::string(16384, '\x55') + "\xFF\xD9");
    writeFile(folder / "toc.ncx", "<ncx/>");
    // This file lies in the folder without being named in the contents below, and the first test
    // expects it to be absent from the archive.
    writeFile(folder / "content.opf", "<package/>");
    // The angle brackets in the title make the tests notice if it is written into a document
    // unescaped.
    const BookMetadata metadata{"A <Title>",  "An Author",
                                "en",         "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427",
                                "2019-07-13", "2026-01-02T03:04:05Z"};
    // The pages in reading order, then the other files with their media types, then the cover. The
    // cover is named twice: as a file of the book and as the one to mark as the cover image.
    const EpubContents contents{
        {"page-1.html", "page-2.html"},
        {{"styles.css", "text/css"}, {"cover.jpg", "image/jpeg"}, {"toc.ncx", "application/x-dtbncx+xml"}},
        "cover.jpg"};
    // The package and navigation documents must be in the folder before writeEpubArchive runs,
    // since it builds the book from that folder.
    writeFile(folder / std::string(EpubPackageDocumentName), epubPackageDocument(metadata, contents));
    // One entry nested in another, the outer one with a fragment in its target and the inner one
    // without.
    const std::vector<NavPoint> toc{{"Chapter 1", "page-1.html#page-1", {{"Section", "page-2.html", {}}}}};
    writeFile(folder / std::string(EpubNavDocumentName), epubNavDocument(metadata, toc));
    const auto book = temp.Path() / "book.epub";
    std::string error;
    // EXPECT is used because the ASSERT macros need a function that returns void. After a failure
    // the path is still returned, and the caller's own check on opening the archive then stops the
    // test.
    EXPECT_TRUE(writeEpubArchive(folder, book, metadata.title, error)) << error;
    return book;
}

// Lets a unique_ptr close the archive on every way out of a test, including a failed ASSERT. The
// pointer skips the deleter when it is null.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_close(archive); }
};

// Gives an empty string for a missing entry, just as for an empty one, so a check on the content
// fails instead of the helper. The buffer is sized from the entry's uncompressed size.
std::string entryText(zip_t* archive, const std::string& name)
{
    zip_stat_t stat;
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0)
        return {};
    std::string bytes(stat.size, '\0');
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    return bytes;
}

// libxml2 allocates the whole tree itself, so it has to be released with xmlFreeDoc and not with
// delete.
struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, DocDeleter>;

// The result is null when the text isn't well-formed, which the tests use as their check. No DTD
// is loaded and network access is off, so a named entity such as "&nbsp;" would count as an error.
XmlDoc parse(const std::string& bytes)
{
    return XmlDoc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET));
}

// Evaluates an XPath expression and returns the text of each node found. The document stays the
// caller's. XPath 1.0 has no default namespace, so the expressions must use the prefixes
// registered here: "opf" for the package and "c" for the container.
std::vector<std::string> attributeValues(xmlDoc* doc, const char* expression)
{
    std::vector<std::string> values;
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlXPathRegisterNs(context, BAD_CAST "opf", BAD_CAST "http://www.idpf.org/2007/opf");
    xmlXPathRegisterNs(context, BAD_CAST "c", BAD_CAST "urn:oasis:names:tc:opendocument:xmlns:container");
    xmlXPathObject* result = xmlXPathEvalExpression(BAD_CAST expression, context);
    // An expression that can't be evaluated gives no result, and one that matches nothing may give
    // no node set; both end as an empty list.
    if (result && result->nodesetval)
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // xmlNodeGetContent returns a new string owned by the caller, so it is copied and then
            // released with xmlFree.
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            values.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return values;
}

} // namespace

// Follows the path a reading system takes: mimetype entry, container, package, then the files the
// package names.
TEST(EpubBook, StartsWithTheStoredMimeTypeAndListsOnlyFilesItHolds)
{
    TemporaryFolder temp;
    const auto book = makeBook(temp);
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(book.c_str(), ZIP_RDONLY, &error));
    ASSERT_TRUE(archive) << error;

    zip_stat_t first;
    // The EPUB container format wants "mimetype" as the very first entry and uncompressed, so the
    // entry is looked up by index 0 and not by name.
    ASSERT_EQ(zip_stat_index(archive.get(), 0, 0, &first), 0);
    EXPECT_STREQ(first.name, "mimetype");
    EXPECT_EQ(first.comp_method, ZIP_CM_STORE);
    EXPECT_EQ(entryText(archive.get(), "mimetype"), "application/epub+zip");
    // A negative index means that there is no entry of this name.
    EXPECT_LT(zip_name_locate(archive.get(), "OEBPS/content.opf", 0), 0) << "the builder's package stays out";
    zip_stat_t cover;
    ASSERT_EQ(zip_stat(archive.get(), "OEBPS/cover.jpg", 0, &cover), 0);
    // The cover has 16388 bytes, so it must shrink to fewer than 8194.
    EXPECT_LT(cover.comp_size, cover.size / 2) << "a picture of flat colour is deflated";

    const auto container = parse(entryText(archive.get(), "META-INF/container.xml"));
    ASSERT_TRUE(container);
    const auto rootFiles = attributeValues(container.get(), "//c:rootfile/@full-path");
    // An ASSERT, because the next step uses the first element of the list.
    ASSERT_EQ(rootFiles.size(), 1u);

    const auto package = parse(entryText(archive.get(), rootFiles[0]));
    ASSERT_TRUE(package);
    EXPECT_EQ(attributeValues(package.get(), "/opf:package/@version"), std::vector<std::string>{"3.0"});
    std::set<std::string> ids;
    // The addresses in the manifest are relative to the package document, hence the folder name
    // put before each one.
    for (const auto& href : attributeValues(package.get(), "//opf:manifest/opf:item/@href"))
        EXPECT_GE(zip_name_locate(archive.get(), ("OEBPS/" + href).c_str(), 0), 0) << href;
    for (const auto& id : attributeValues(package.get(), "//opf:manifest/opf:item/@id"))
        ids.insert(id);
    // Each entry of the reading order must refer to an id that the manifest declares.
    for (const auto& idref : attributeValues(package.get(), "//opf:spine/opf:itemref/@idref"))
        EXPECT_TRUE(ids.count(idref)) << idref;
    EXPECT_EQ(attributeValues(package.get(), "//opf:item[@properties='nav']/@href"),
              std::vector<std::string>{"nav.xhtml"});
    EXPECT_EQ(attributeValues(package.get(), "//opf:item[@properties='cover-image']/@href"),
              std::vector<std::string>{"cover.jpg"});
    EXPECT_EQ(attributeValues(package.get(), "//opf:spine/@toc").size(), 1u);
}

// Compares the packed page with LinePage, its source, for the changes that XHTML 5 needs.
TEST(EpubBook, PagesBecomeXhtml5DocumentsWithTheirText)
{
    TemporaryFolder temp;
    const auto book = makeBook(temp);
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(book.c_str(), ZIP_RDONLY, &error));
    ASSERT_TRUE(archive);
    const std::string page = entryText(archive.get(), "OEBPS/page-1.html");
    EXPECT_NE(page.find("<!DOCTYPE html>"), std::string::npos);
    EXPECT_EQ(page.find("&nbsp;"), std::string::npos);
    // The numeric reference stands for the same no-break space but needs no DTD to be understood.
    EXPECT_NE(page.find("one</span>&#160;<span"), std::string::npos);
    // The source page has an empty title, so this text can only come from the book's metadata,
    // escaped on the way.
    EXPECT_NE(page.find("<title>A &lt;Title&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\"/>"), std::string::npos);
    EXPECT_TRUE(parse(page)) << "well-formed without a DTD";
    EXPECT_TRUE(parse(entryText(archive.get(), "OEBPS/nav.xhtml")));
}

TEST(EpubBook, AFailedWriteLeavesNoFile)
{
    TemporaryFolder temp;
    const auto folder = temp.Path() / "OEBPS";
    std::filesystem::create_directories(folder);
    writeFile(folder / "page-1.html", LinePage);
    // The parent folder is never created, so the archive can't be written there. The source folder
    // does exist and holds a page, which leaves the target as the cause of the failure.
    const auto target = temp.Path() / "missing-folder" / "book.epub";
    std::string error;
    EXPECT_FALSE(writeEpubArchive(folder, target, "t", error));
    // The message has to name the path that couldn't be written.
    EXPECT_NE(error.find(target.string()), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    // Neither the book itself nor a partial file beside it, with ".part" added to the name, may be
    // left behind.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}
