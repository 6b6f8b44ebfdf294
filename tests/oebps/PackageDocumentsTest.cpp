// "toc.ncx" and "content.opf" of small documents written by MuPDF: both
// NCX creators, titles and authors, escaping, and documents without pages.
#include "oebps/EPubHtmlGenerator.h"
#include "oebps/KindleNcxCreator.h"
#include "tests/oebps/OebpsTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

#include <ctime>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

const std::string NcxHeadBeforeTitle =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n"
    "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"en-gb\">\r\n"
    "\t<head>\r\n"
    "\t\t<meta name=\"dtb:uid\" content=\"0\" />\r\n"
    "\t\t<meta name=\"dtb:generator\" content=\"(none)\"/>\r\n"
    "\t\t<meta name=\"dtb:depth\" content=\"1\" />\r\n"
    "\t\t<meta name=\"dtb:totalPageCount\" content=\"0\" />\r\n"
    "\t\t<meta name=\"dtb:maxPageNumber\" content=\"0\" />\r\n"
    "\t</head>\r\n"
    "\t<docTitle>\r\n"
    "\t\t<text>";
const std::string NcxHeadAfterTitle = "</text>\r\n"
                                      "\t</docTitle>\r\n"
                                      "\t<navMap>\r\n";
const std::string NcxTail = "\t</navMap>\r\n</ncx>";

std::string Ncx(const std::string& title, const std::string& navPoints)
{
    return NcxHeadBeforeTitle + title + NcxHeadAfterTitle + navPoints + NcxTail;
}

std::string TodayUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char date[32];
    std::snprintf(date, sizeof date, "%d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return date;
}

std::string OpfHead(const std::string& title, const std::string& author)
{
    return "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n"
           "\t<metadata xmlns:opf=\"http://www.idpf.org/2007/opf\"  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
           "\t\t<dc:title>" +
           title +
           "</dc:title>\r\n"
           "\t\t<dc:creator opf:role=\"aut\" opf:file-as=\"" +
           author + "\">" + author +
           "</dc:creator>\r\n"
           "\t\t<dc:subject>none</dc:subject>\r\n"
           "\t\t<dc:contributor opf:role=\"bkp\">" +
           title +
           "</dc:contributor>\r\n"
           "\t\t<dc:language>en-gb</dc:language>\r\n"
           "\t\t<dc:identifier id=\"EPB-UUID\">none</dc:identifier>\r\n"
           "\t\t<dc:date opf:event=\"original-publication\">" +
           TodayUtc() +
           "</dc:date>\r\n"
           "\t</metadata>\r\n"
           "\t<manifest>\r\n"
           "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n"
           "\t\t<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n";
}

std::string FileNavPoint(int index, const std::string& name)
{
    return "\t\t<navPoint id=\"navPoint-" + std::to_string(index) + "\" playOrder=\"" + std::to_string(index + 1) +
           "\">\r\n"
           "\t\t\t<navLabel>\r\n"
           "\t\t\t\t<text>" +
           name +
           "</text>\r\n"
           "\t\t\t</navLabel>\r\n"
           "\t\t\t<content src=\"" +
           name +
           ".html\" />\r\n"
           "\t\t</navPoint>\r\n";
}

// Writes a document's whole package with empty pages, as the engine would.
void WritePackage(const fs::path& folder, std::int32_t ncxKind, fz_context* ctx, fz_document* document, int pages,
                  const std::string& fallbackTitle = "")
{
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = ncxKind;
    options.FallbackTitle = fallbackTitle;
    CEPubHtmlGenerator generator(options);
    for (int page = 1; page <= pages; ++page)
        generator.WritePage(TextPage{}, {}, page);
    generator.WriteStyleSheet(TextSheet{});
    generator.FinishDocument(ctx, document);
    EXPECT_EQ(generator.WriteError(), "");
}

class PackageDocumentsTest : public ::testing::Test
{
  protected:
    // A three-page PDF with title, author and a two-level outline.
    std::string SaveBook(const fixtures::PdfBuilder& builder)
    {
        const std::string path = source_ / "book.pdf";
        builder.Save(path);
        return path;
    }

    fixtures::PdfBuilder ThreePages()
    {
        fixtures::PdfBuilder builder;
        builder.AddPage().AddPage().AddPage();
        return builder;
    }

    void ExpectWellFormed() const
    {
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "toc.ncx")), "");
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "content.opf")), "");
    }

    TemporaryFolder source_;
    TemporaryFolder out_;
    ContextPtr ctx_ = NewContext();
};

TEST_F(PackageDocumentsTest, KindleCreatorListsOnePageFileOfThreePages)
{
    auto builder = ThreePages();
    builder.Info("A Book", "Ann Author").Outline("Chapter 1", 0);
    OpenDocument document(ctx_.get(), SaveBook(builder));
    WritePackage(out_.Path(), 2, ctx_.get(), document.Get(), 3);

    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("A Book", FileNavPoint(0, "page-1")));
    EXPECT_EQ(ReadFile(out_ / "content.opf"),
              OpfHead("A Book", "Ann Author") +
                  "\t\t<item id=\"page-1\" href=\"page-1.html\" media-type=\"application/xhtml+xml\" />\r\n"
                  "\t</manifest>\r\n"
                  "\t<spine toc=\"ncx\">\r\n"
                  "\t\t<itemref idref=\"page-1\" linear=\"yes\" />\r\n"
                  "\t</spine>\r\n"
                  "</package>\r\n");
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, OutlineCreatorNestsTheOutlineInPreOrder)
{
    auto builder = ThreePages();
    builder.Outline("Part <I> & more", 0).Outline("Second page", 1, 1).Outline("Third page", 2);
    OpenDocument document(ctx_.get(), SaveBook(builder));
    // A web link in the outline leads to page 1.
    {
        fz_outline_iterator* iterator = fz_new_outline_iterator(ctx_.get(), document.Get());
        while (fz_outline_iterator_next(ctx_.get(), iterator) == 0) {
        }
        fz_outline_item web{const_cast<char*>("Web"), const_cast<char*>("https://example.com/"), 0};
        fz_outline_iterator_insert(ctx_.get(), iterator, &web);
        fz_drop_outline_iterator(ctx_.get(), iterator);
    }
    // Pages 1 and 2 in the first file, page 3 in a second one.
    CNcxCreator creator;
    creator.AddPageFile("page-1.html");
    creator.AddPageNumber("page-1.html", 1);
    creator.AddPageNumber("page-1.html", 2);
    creator.AddPageFile("page-3.html");
    creator.AddPageNumber("page-3.html", 3);
    std::string error;
    ASSERT_TRUE(WriteTocNcx(out_.Path(), creator, document.Get(), ctx_.get(), error)) << error;

    const std::string navPoints = "\t\t<navPoint id=\"navPoint-1\" playOrder=\"1\">\r\n"
                                  "\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t<text>Part &lt;I&gt; &amp; more</text>\r\n"
                                  "\t\t\t</navLabel>\r\n"
                                  "\t\t\t<content src=\"page-1.html#page-1\"/>\r\n"
                                  "\t\t\t<navPoint id=\"navPoint-2\" playOrder=\"2\">\r\n"
                                  "\t\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t\t<text>Second page</text>\r\n"
                                  "\t\t\t\t</navLabel>\r\n"
                                  "\t\t\t\t<content src=\"page-1.html#page-2\"/>\r\n"
                                  "\t\t\t</navPoint>\r\n"
                                  "\t\t</navPoint>\r\n"
                                  "\t\t<navPoint id=\"navPoint-3\" playOrder=\"3\">\r\n"
                                  "\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t<text>Third page</text>\r\n"
                                  "\t\t\t</navLabel>\r\n"
                                  "\t\t\t<content src=\"page-3.html#page-3\"/>\r\n"
                                  "\t\t</navPoint>\r\n"
                                  "\t\t<navPoint id=\"navPoint-4\" playOrder=\"4\">\r\n"
                                  "\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t<text>Web</text>\r\n"
                                  "\t\t\t</navLabel>\r\n"
                                  "\t\t\t<content src=\"page-1.html#page-1\"/>\r\n"
                                  "\t\t</navPoint>\r\n";
    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("", navPoints));
    EXPECT_EQ(XmlProblem(ReadFile(out_ / "toc.ncx")), "");
}

TEST_F(PackageDocumentsTest, AnOutlineTargetInNoPageFileKeepsItsNavPointWithoutContent)
{
    auto builder = ThreePages();
    builder.Outline("Lost", 2);
    OpenDocument document(ctx_.get(), SaveBook(builder));
    CNcxCreator creator;
    creator.AddPageFile("page-1.html");
    creator.AddPageNumber("page-1.html", 1);
    std::string navMap;
    creator.WriteNavMap(ctx_.get(), document.Get(), navMap);
    EXPECT_EQ(navMap, "\t\t<navPoint id=\"navPoint-1\" playOrder=\"1\">\r\n"
                      "\t\t\t<navLabel>\r\n"
                      "\t\t\t\t<text>Lost</text>\r\n"
                      "\t\t\t</navLabel>\r\n"
                      // The content line's indentation stays, without a line end.
                      "\t\t\t"
                      "\t\t</navPoint>\r\n");
}

TEST_F(PackageDocumentsTest, WithoutOutlineBothCreatorsListThePageFiles)
{
    OpenDocument document(ctx_.get(), SaveBook(ThreePages()));
    CNcxCreator outlineCreator;
    CKindleNcxCreator kindleCreator;
    for (CNcxCreator* creator : {&outlineCreator, static_cast<CNcxCreator*>(&kindleCreator)}) {
        for (const char* name : {"page-1.html", "page-2.html"})
            creator->AddPageFile(name);
        std::string navMap;
        creator->WriteNavMap(ctx_.get(), document.Get(), navMap);
        EXPECT_EQ(navMap, FileNavPoint(0, "page-1") + FileNavPoint(1, "page-2"));
    }
}

TEST_F(PackageDocumentsTest, WithoutTitleOrAuthor)
{
    OpenDocument document(ctx_.get(), SaveBook(ThreePages()));
    WritePackage(out_.Path(), 2, ctx_.get(), document.Get(), 1);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + NcxHeadAfterTitle), 0u);
    EXPECT_EQ(ReadFile(out_ / "content.opf").find(OpfHead("none", "")), 0u);
}

TEST_F(PackageDocumentsTest, WithoutTitleTheFileNameServesEscaped)
{
    OpenDocument document(ctx_.get(), SaveBook(ThreePages()));
    WritePackage(out_.Path(), 2, ctx_.get(), document.Get(), 1, "Q&A <notes>");
    EXPECT_EQ(ReadFile(out_ / "content.opf").find(OpfHead("Q&amp;A &lt;notes&gt;", "")), 0u);
}

TEST_F(PackageDocumentsTest, MetadataIsEscapedAndTakenLiterally)
{
    auto builder = ThreePages();
    builder.Info("Tom & \"Jerry\" <##Author##> ##DATE##", "O'Brien & Sons");
    OpenDocument document(ctx_.get(), SaveBook(builder));
    WritePackage(out_.Path(), 2, ctx_.get(), document.Get(), 1);
    const std::string title = "Tom &amp; &quot;Jerry&quot; &lt;##Author##&gt; ##DATE##";
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + title + NcxHeadAfterTitle), 0u);
    EXPECT_EQ(ReadFile(out_ / "content.opf").find(OpfHead(title, "O'Brien &amp; Sons")), 0u);
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, LongTitlesAreCutBetweenCharacters)
{
    // 127 letters and then two-byte characters: byte 255 falls inside one.
    std::string title(127, 'a');
    for (int i = 0; i < 100; ++i)
        title += "\xC3\xA9";
    auto builder = ThreePages();
    builder.Info(title, "");
    OpenDocument document(ctx_.get(), SaveBook(builder));
    WritePackage(out_.Path(), 2, ctx_.get(), document.Get(), 1);
    const std::string cut = title.substr(0, 127 + 2 * 64);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + cut + NcxHeadAfterTitle), 0u);
    EXPECT_EQ(ReadFile(out_ / "content.opf").find(OpfHead(cut, "")), 0u);
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, ADocumentWithoutPages)
{
    WritePackage(out_.Path(), 1, ctx_.get(), nullptr, 0);
    EXPECT_FALSE(fs::exists(out_.Path() / "page-1.html"));
    EXPECT_EQ(ReadFile(out_ / "styles.css").size(), 249u);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("", ""));
    EXPECT_EQ(ReadFile(out_ / "content.opf"), OpfHead("none", "") + "\t</manifest>\r\n"
                                                                    "\t<spine toc=\"ncx\">\r\n"
                                                                    "\t</spine>\r\n"
                                                                    "</package>\r\n");
    ExpectWellFormed();
}

} // namespace
