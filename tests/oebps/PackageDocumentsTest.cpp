// "toc.ncx" and "content.opf" from a document's facts: both NCX creators,
// titles and authors, escaping, outline targets, and documents without pages.
#include "oebps/EPubHtmlGenerator.h"
#include "oebps/KindleNcxCreator.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;
using folvara::model::DocumentFacts;
using folvara::model::LinkTarget;
using folvara::model::OutlineEntry;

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

// content.opf carries the day it was written: the date as it was before
// and after the writing are the ones it may show.
struct WritingDays {
    std::string before = TodayUtc();
    std::string after;
};

std::string OpfHead(const std::string& title, const std::string& author, const std::string& date)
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
           date +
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

// Writes a document's whole package with empty pages, as the engine would;
// returns the days the writing took place on.
WritingDays WritePackage(const fs::path& folder, std::int32_t ncxKind, const DocumentFacts& facts, int pages,
                         const std::string& fallbackTitle = "")
{
    WritingDays days;
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = ncxKind;
    options.KeepLines = 1;
    options.FallbackTitle = fallbackTitle;
    CEPubHtmlGenerator generator(options);
    for (int page = 1; page <= pages; ++page)
        generator.WritePage(TextPage{}, {}, page);
    generator.WriteStyleSheet(TextSheet{});
    generator.FinishDocument(facts);
    EXPECT_EQ(generator.WriteError(), "");
    days.after = TodayUtc();
    return days;
}

// True when opf starts with the head for title and author, dated on one of
// the writing days.
testing::AssertionResult StartsWithOpfHead(const std::string& opf, const WritingDays& days, const std::string& title,
                                           const std::string& author)
{
    for (const std::string& date : {days.before, days.after})
        if (opf.find(OpfHead(title, author, date)) == 0)
            return testing::AssertionSuccess();
    return testing::AssertionFailure() << opf.substr(0, 1200);
}

OutlineEntry Entry(const std::string& title, LinkTarget target, std::vector<OutlineEntry> children = {})
{
    return OutlineEntry{title, std::move(target), std::move(children)};
}

LinkTarget ToPage(std::int32_t page)
{
    LinkTarget target;
    target.page = page;
    return target;
}

class PackageDocumentsTest : public ::testing::Test
{
  protected:
    void ExpectWellFormed() const
    {
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "toc.ncx")), "");
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "content.opf")), "");
    }

    TemporaryFolder out_;
};

TEST_F(PackageDocumentsTest, KindleCreatorListsOnePageFileOfThreePages)
{
    DocumentFacts facts;
    facts.title = "A Book";
    facts.author = "Ann Author";
    facts.outline = {Entry("Chapter 1", ToPage(1))};
    const WritingDays days = WritePackage(out_.Path(), 2, facts, 3);

    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("A Book", FileNavPoint(0, "page-1")));
    const std::string opf = ReadFile(out_ / "content.opf");
    ASSERT_TRUE(StartsWithOpfHead(opf, days, "A Book", "Ann Author"));
    EXPECT_EQ(opf.substr(OpfHead("A Book", "Ann Author", days.before).size()),
              std::string("\t\t<item id=\"page-1\" href=\"page-1.html\" media-type=\"application/xhtml+xml\" />\r\n"
                          "\t</manifest>\r\n"
                          "\t<spine toc=\"ncx\">\r\n"
                          "\t\t<itemref idref=\"page-1\" linear=\"yes\" />\r\n"
                          "\t</spine>\r\n"
                          "</package>\r\n"));
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, OutlineCreatorNestsTheOutlineInPreOrder)
{
    DocumentFacts facts;
    // A web link in the outline leads to page 1.
    LinkTarget web;
    web.uri = "https://example.com/";
    facts.outline = {Entry("Part <I> & more", ToPage(1), {Entry("Second page", ToPage(2))}),
                     Entry("Third page", ToPage(3)), Entry("Web", web)};
    // Pages 1 and 2 in the first file, page 3 in a second one.
    CNcxCreator creator;
    creator.AddPageFile("page-1.html");
    creator.AddPageNumber("page-1.html", 1);
    creator.AddPageNumber("page-1.html", 2);
    creator.AddPageFile("page-3.html");
    creator.AddPageNumber("page-3.html", 3);
    std::string error;
    ASSERT_TRUE(WriteTocNcx(out_.Path(), creator, facts, error)) << error;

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

// Where an outline entry's navigation point leads: its page's file, page 1
// for an entry without a target, nowhere for a target in no page file or one
// the document could not resolve.
TEST_F(PackageDocumentsTest, OutlineTargetsOutsideThePageFilesKeepTheirNavPointWithoutContent)
{
    LinkTarget unresolved;
    unresolved.unresolved = true;
    const struct {
        LinkTarget target;
        std::string content;
    } cases[] = {
        {ToPage(1), "<content src=\"page-1.html#page-1\"/>\r\n"},
        {LinkTarget{}, "<content src=\"page-1.html#page-1\"/>\r\n"},
        // The content line's indentation stays, without a line end.
        {ToPage(3), ""},
        {unresolved, ""},
    };
    for (const auto& c : cases) {
        DocumentFacts facts;
        facts.outline = {Entry("Lost", c.target)};
        CNcxCreator creator;
        creator.AddPageFile("page-1.html");
        creator.AddPageNumber("page-1.html", 1);
        std::string navMap;
        creator.WriteNavMap(facts, navMap);
        EXPECT_EQ(navMap, "\t\t<navPoint id=\"navPoint-1\" playOrder=\"1\">\r\n"
                          "\t\t\t<navLabel>\r\n"
                          "\t\t\t\t<text>Lost</text>\r\n"
                          "\t\t\t</navLabel>\r\n"
                          "\t\t\t" +
                              c.content + "\t\t</navPoint>\r\n")
            << c.target.page;
    }
}

TEST_F(PackageDocumentsTest, WithoutOutlineBothCreatorsListThePageFiles)
{
    CNcxCreator outlineCreator;
    CKindleNcxCreator kindleCreator;
    for (CNcxCreator* creator : {&outlineCreator, static_cast<CNcxCreator*>(&kindleCreator)}) {
        for (const char* name : {"page-1.html", "page-2.html"})
            creator->AddPageFile(name);
        std::string navMap;
        creator->WriteNavMap(DocumentFacts{}, navMap);
        EXPECT_EQ(navMap, FileNavPoint(0, "page-1") + FileNavPoint(1, "page-2"));
    }
}

TEST_F(PackageDocumentsTest, WithoutTitleOrAuthor)
{
    const WritingDays days = WritePackage(out_.Path(), 2, DocumentFacts{}, 1);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + NcxHeadAfterTitle), 0u);
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), days, "none", ""));
}

TEST_F(PackageDocumentsTest, WithoutTitleTheFileNameServesEscaped)
{
    const WritingDays days = WritePackage(out_.Path(), 2, DocumentFacts{}, 1, "Q&A <notes>");
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), days, "Q&amp;A &lt;notes&gt;", ""));
}

TEST_F(PackageDocumentsTest, MetadataIsEscapedAndTakenLiterally)
{
    DocumentFacts facts;
    facts.title = "Tom & \"Jerry\" <##Author##> ##DATE##";
    facts.author = "O'Brien & Sons";
    const WritingDays days = WritePackage(out_.Path(), 2, facts, 1);
    const std::string title = "Tom &amp; &quot;Jerry&quot; &lt;##Author##&gt; ##DATE##";
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + title + NcxHeadAfterTitle), 0u);
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), days, title, "O'Brien &amp; Sons"));
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, LongTitlesAreCutBetweenCharacters)
{
    // 127 letters and then two-byte characters: byte 255 falls inside one.
    std::string title(127, 'a');
    for (int i = 0; i < 100; ++i)
        title += "\xC3\xA9";
    DocumentFacts facts;
    facts.title = title;
    const WritingDays days = WritePackage(out_.Path(), 2, facts, 1);
    const std::string cut = title.substr(0, 127 + 2 * 64);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHeadBeforeTitle + cut + NcxHeadAfterTitle), 0u);
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), days, cut, ""));
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, ADocumentWithoutPages)
{
    const WritingDays days = WritePackage(out_.Path(), 1, DocumentFacts{}, 0);
    EXPECT_FALSE(fs::exists(out_.Path() / "page-1.html"));
    EXPECT_EQ(ReadFile(out_ / "styles.css").size(), 249u);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("", ""));
    const std::string opf = ReadFile(out_ / "content.opf");
    ASSERT_TRUE(StartsWithOpfHead(opf, days, "none", ""));
    EXPECT_EQ(opf.substr(OpfHead("none", "", days.before).size()), "\t</manifest>\r\n"
                                                                   "\t<spine toc=\"ncx\">\r\n"
                                                                   "\t</spine>\r\n"
                                                                   "</package>\r\n");
    ExpectWellFormed();
}

} // namespace
