// SPDX-License-Identifier: AGPL-3.0-or-later
// "toc.ncx" and "content.opf" from a document's facts: both NCX creators,
// titles and authors, escaping, outline targets, and documents without pages.
#include "oebps/BookMetadataOf.h"
#include "oebps/EPubHtmlGenerator.h"
#include "oebps/KindleNcxCreator.h"
#include "oebps/StyleSheetWriter.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;
using folvara::model::DocumentFacts;
using folvara::model::LinkTarget;
using folvara::model::OutlineEntry;

// Compares the written package documents with expected texts built by hand. NcxHead, Ncx, OpfHead
// and FileNavPoint assemble those texts byte for byte, while WritePackage drives a
// CEPubHtmlGenerator through pages, style sheet and FinishDocument into a temporary folder from
// which the tests read the files back. Tests about navigation targets feed a CNcxCreator directly
// instead, to decide which pages and headings lie in which file. The last test parses toc.ncx and
// nav.xhtml with libxml2 and compares the entries found. The identifier below goes into the facts
// and into the expected heads, so both sides must keep using the same constant.
const std::string TestId = "urn:uuid:0f1e2d3c-4b5a-5968-8776-a5b4c3d2e1f0";

// Stops right after the opening text tag, so a caller can append a whole title or just its first
// letters. Both arguments go in as they are and must already be escaped. The CRLF line ends and
// tabs count, because the tests compare bytes.
std::string NcxHead(const std::string& language = "en", const std::string& uid = TestId)
{
    return "<?xml version='1.0' encoding='utf-8'?>\r\n"
           "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
           "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n"
           "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"" +
           language +
           "\">\r\n"
           "\t<head>\r\n"
           "\t\t<meta name=\"dtb:uid\" content=\"" +
           uid +
           "\" />\r\n"
           "\t\t<meta name=\"dtb:generator\" content=\"(none)\"/>\r\n"
           "\t\t<meta name=\"dtb:depth\" content=\"1\" />\r\n"
           "\t\t<meta name=\"dtb:totalPageCount\" content=\"0\" />\r\n"
           "\t\t<meta name=\"dtb:maxPageNumber\" content=\"0\" />\r\n"
           "\t</head>\r\n"
           "\t<docTitle>\r\n"
           "\t\t<text>";
}
// Searching for NcxHead, a title and this together pins the title's end as well: a title cut too
// late or followed by extra text would not match.
const std::string NcxHeadAfterTitle = "</text>\r\n"
                                      "\t</docTitle>\r\n"
                                      "\t<navMap>\r\n";
// The file ends with the closing tag, with no line break after it; content.opf does end with one.
const std::string NcxTail = "\t</navMap>\r\n</ncx>";

// A complete toc.ncx for exact comparison. The title must be escaped already, and navPoints must
// bring its own indentation and final line break, as FileNavPoint does.
std::string Ncx(const std::string& title, const std::string& navPoints)
{
    return NcxHead() + title + NcxHeadAfterTitle + navPoints + NcxTail;
}

// What content.opf says beyond title and author.
struct OpfMetadata {
    // The language expected when neither the facts nor the text of the pages suggest another.
    std::string language = "en";
    std::string identifier = TestId;
    // Empty means that no dc:date element is expected at all.
    std::string date;
    bool cover = false;
};

// Covers the file up to the two manifest items that do not depend on the pages. A test can
// therefore cut content.opf at this text's length and compare the rest, which starts with the
// first page item or the end of the manifest. Title and author must be passed in escaped form.
std::string OpfHead(const std::string& title, const std::string& author, const OpfMetadata& more = {})
{
    std::string head =
        "<?xml version='1.0' encoding='utf-8'?>\r\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n"
        "\t<metadata xmlns:opf=\"http://www.idpf.org/2007/opf\"  xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
        "\t\t<dc:title>" +
        title + "</dc:title>\r\n";
    // Without an author the whole creator element is missing, rather than present and empty. With
    // one, the name appears twice, as the sort name and as the content.
    if (!author.empty())
        head += "\t\t<dc:creator opf:role=\"aut\" opf:file-as=\"" + author + "\">" + author + "</dc:creator>\r\n";
    // The title is expected a second time here, as the contributor, so a wrong title breaks the
    // head in two places.
    head += "\t\t<dc:contributor opf:role=\"bkp\">" + title + "</dc:contributor>\r\n";
    head += "\t\t<dc:language>" + more.language + "</dc:language>\r\n";
    head += "\t\t<dc:identifier id=\"EPB-UUID\" opf:scheme=\"uuid\">" + more.identifier + "</dc:identifier>\r\n";
    if (!more.date.empty())
        head += "\t\t<dc:date opf:event=\"original-publication\">" + more.date + "</dc:date>\r\n";
    if (more.cover)
        head += "\t\t<meta name=\"cover\" content=\"cover\" />\r\n";
    return head + "\t</metadata>\r\n"
                  "\t<manifest>\r\n"
                  "\t\t<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n"
                  "\t\t<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n";
}

// Facts as the engine gives them for a document it could read.
DocumentFacts Facts()
{
    // Only the identifier is set, to a fixed value that the expected heads repeat. Title, author,
    // language, date, outline and cover stay at their defaults until a test fills them in.
    DocumentFacts facts;
    facts.identifier = TestId;
    return facts;
}

// The index counts from 0 but the numbers in the file count from 1: index 0 gives navPoint-1 with
// playOrder 1. The name without its extension is the label, and with ".html" added it is the
// target, which has no anchor.
std::string FileNavPoint(int index, const std::string& name)
{
    return "\t\t<navPoint id=\"navPoint-" + std::to_string(index + 1) + "\" playOrder=\"" + std::to_string(index + 1) +
           "\">\r\n"
           "\t\t\t<navLabel>\r\n"
           "\t\t\t\t<text>" +
           name +
           "</text>\r\n"
           "\t\t\t</navLabel>\r\n"
           "\t\t\t<content src=\"" +
           name +
           ".html\"/>\r\n"
           "\t\t</navPoint>\r\n";
}

// Writes a document's whole package with empty pages, as the engine would.
void WritePackage(const fs::path& folder, std::int32_t ncxKind, const DocumentFacts& facts, int pages,
                  const std::string& fallbackTitle = "")
{
    // The order of the calls is the one used throughout these tests: pages first, then the style
    // sheet, then FinishDocument with the facts.
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = ncxKind;
    options.KeepLines = 1;
    options.FallbackTitle = fallbackTitle;
    CEPubHtmlGenerator generator(options);
    // Page numbers start at 1. With pages set to 0 the loop body does not run, which is how the
    // test for a document without pages gets its package.
    for (int page = 1; page <= pages; ++page)
        generator.WritePage(TextPage{}, {}, page);
    generator.WriteStyleSheet(TextSheet{});
    generator.FinishDocument(facts);
    // An expectation rather than an assertion: after a write error the test goes on, and its
    // comparisons show which file suffered.
    EXPECT_EQ(generator.WriteError(), "");
}

// True when opf starts with the head for title and author.
testing::AssertionResult StartsWithOpfHead(const std::string& opf, const std::string& title, const std::string& author,
                                           const OpfMetadata& more = {})
{
    // A find result of 0 means that the head stands at the very start. What follows it is left to
    // the calling test.
    if (opf.find(OpfHead(title, author, more)) == 0)
        return testing::AssertionSuccess();
    // The message shows at most the first 1200 bytes of the file, enough to see where the head
    // differs without printing a long manifest.
    return testing::AssertionFailure() << opf.substr(0, 1200);
}

// Takes children by value so that a nested outline can be written as one expression, with the
// inner entries built inside the outer call.
OutlineEntry Entry(const std::string& title, LinkTarget target, std::vector<OutlineEntry> children = {})
{
    return OutlineEntry{title, std::move(target), std::move(children)};
}

// Sets the page alone. The position, the web address and the unresolved flag keep their defaults,
// so tests that need those set them on the result or on a target of their own.
LinkTarget ToPage(std::int32_t page)
{
    LinkTarget target;
    target.page = page;
    return target;
}

// GoogleTest constructs the fixture anew for every test, so each one starts with its own temporary
// folder and cannot read files that another test left behind.
class PackageDocumentsTest : public ::testing::Test
{
  protected:
    // Checks the two files that WritePackage's tests compare. The EPUB test checks package.opf and
    // nav.xhtml by itself, since they do not exist in the other format.
    void ExpectWellFormed() const
    {
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "toc.ncx")), "");
        EXPECT_EQ(XmlProblem(ReadFile(out_ / "content.opf")), "");
    }

    TemporaryFolder out_;
};

// Three empty pages end up in one page file, so the manifest, the spine and the navigation each
// hold page-1 once.
TEST_F(PackageDocumentsTest, KindleCreatorListsOnePageFileOfThreePages)
{
    DocumentFacts facts = Facts();
    facts.title = "A Book";
    facts.author = "Ann Author";
    // The outline is there to be passed over: the expected navigation names the file, "page-1",
    // and not "Chapter 1".
    facts.outline = {Entry("Chapter 1", ToPage(1))};
    WritePackage(out_.Path(), 2, facts, 3);

    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("A Book", FileNavPoint(0, "page-1")));
    const std::string opf = ReadFile(out_ / "content.opf");
    // This must be an assertion: the next statement cuts the text at the head's length, which
    // would throw on a shorter file and compare the wrong part after a different head.
    ASSERT_TRUE(StartsWithOpfHead(opf, "A Book", "Ann Author"));
    EXPECT_EQ(opf.substr(OpfHead("A Book", "Ann Author").size()),
              std::string("\t\t<item id=\"page-1\" href=\"page-1.html\" media-type=\"application/xhtml+xml\" />\r\n"
                          "\t</manifest>\r\n"
                          "\t<spine toc=\"ncx\">\r\n"
                          "\t\t<itemref idref=\"page-1\" linear=\"yes\" />\r\n"
                          "\t</spine>\r\n"
                          "</package>\r\n"));
    ExpectWellFormed();
}

// The ids count the entries in pre-order, parent before child: Part is 1, Second page 2, Third
// page 3, Web 4 and the untitled one 5. The playOrder instead belongs to the target: Web leads to
// page 1 again and repeats 1, and the last entry leads to page 3 again and repeats 3.
TEST_F(PackageDocumentsTest, OutlineCreatorNestsTheOutlineInPreOrder)
{
    DocumentFacts facts = Facts();
    // A web link in the outline leads to page 1; an untitled entry is named
    // after its page.
    LinkTarget web;
    // Only the address is set, no page, so the creator has to choose a place inside the book by
    // itself.
    web.uri = "https://example.com/";
    facts.outline = {Entry("Part <I> & more", ToPage(1), {Entry("Second page", ToPage(2))}),
                     Entry("Third page", ToPage(3)), Entry("Web", web), Entry(" ", ToPage(3))};
    // Pages 1 and 2 in the first file, page 3 in a second one.
    CNcxCreator creator;
    // Files are registered in reading order, and then the pages each one holds. Page 2 lies in
    // page-1.html, so its entry must lead to "page-1.html#page-2" and not to a file of its own.
    creator.AddPageFile("page-1.html");
    creator.AddPageNumber("page-1.html", 1);
    creator.AddPageNumber("page-1.html", 2);
    creator.AddPageFile("page-3.html");
    creator.AddPageNumber("page-3.html", 3);
    std::string error;
    // The facts have no title and the second argument is empty, so the title comes out as "none",
    // which the comparison below expects.
    ASSERT_TRUE(WriteTocNcx(out_.Path(), creator, facts, folvara::oebps::bookMetadataOf(facts, "", "en"), error))
        << error;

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
                                  // The first entry's target: its place in the reading order.
                                  "\t\t<navPoint id=\"navPoint-4\" playOrder=\"1\">\r\n"
                                  "\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t<text>Web</text>\r\n"
                                  "\t\t\t</navLabel>\r\n"
                                  "\t\t\t<content src=\"page-1.html#page-1\"/>\r\n"
                                  "\t\t</navPoint>\r\n"
                                  "\t\t<navPoint id=\"navPoint-5\" playOrder=\"3\">\r\n"
                                  "\t\t\t<navLabel>\r\n"
                                  "\t\t\t\t<text>Page 3</text>\r\n"
                                  "\t\t\t</navLabel>\r\n"
                                  "\t\t\t<content src=\"page-3.html#page-3\"/>\r\n"
                                  "\t\t</navPoint>\r\n";
    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("none", navPoints));
    EXPECT_EQ(XmlProblem(ReadFile(out_ / "toc.ncx")), "");
}

// Where an outline entry's navigation point leads: its page's file, page 1
// for an entry without a target, the book's start for a target in no page
// file or one the document could not resolve (an NCX entry needs content).
TEST_F(PackageDocumentsTest, OutlineTargetsOutsideThePageFilesLeadToTheBooksStart)
{
    // Only the flag is set. Apart from it the target equals the empty one in the table, yet the
    // expected result differs: the file without an anchor instead of page 1's anchor.
    LinkTarget unresolved;
    unresolved.unresolved = true;
    // Only page 1 lies in a file. Page 3 is therefore in none, and its entry must lead to
    // "page-1.html" without an anchor, because "#page-3" would name a place that does not exist.
    const struct {
        LinkTarget target;
        std::string content;
    } cases[] = {
        {ToPage(1), "<content src=\"page-1.html#page-1\"/>\r\n"},
        {LinkTarget{}, "<content src=\"page-1.html#page-1\"/>\r\n"},
        {ToPage(3), "<content src=\"page-1.html\"/>\r\n"},
        {unresolved, "<content src=\"page-1.html\"/>\r\n"},
    };
    // Each case gets a creator and facts of its own, so the entry is the first one each time and
    // the expected id and playOrder stay at 1.
    for (const auto& c : cases) {
        DocumentFacts facts = Facts();
        facts.outline = {Entry("Lost", c.target)};
        CNcxCreator creator;
        creator.AddPageFile("page-1.html");
        creator.AddPageNumber("page-1.html", 1);
        std::string navMap;
        // Yields only the navigation points, without the head and tail that WriteTocNcx puts
        // around them, so the whole string can be compared.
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

// An outline entry leads to the heading whose text is its title (also
// after the section number the outline leaves out), else to the heading at
// its place, else to its page's anchor, never back before the entry read
// before it on its page: the same in toc.ncx and nav.xhtml.
TEST_F(PackageDocumentsTest, OutlineEntriesLeadToTheirHeadings)
{
    // The position 290 is close to heading-2, placed at 300 below, and far from heading-1 at 120.
    // The title "Other words" matches neither heading, so the place alone decides.
    LinkTarget nearHeading = ToPage(2);
    nearHeading.y = 290;
    LinkTarget pageTop = ToPage(2);
    pageTop.y = 72;
    // The order of the cases matters, since they become one outline read from top to bottom.
    // "Somewhere" matches no heading and gets the page's anchor; "SHA224" matches "7.1.2 SHA224"
    // by its text; "Other words" reaches heading-2 by its place. "Back up" would get the page's
    // anchor like the first, but stays at heading-2, which the entry before it has reached.
    const struct {
        const char* title;
        LinkTarget target;
        std::string href;
    } cases[] = {
        {"Somewhere", pageTop, "page-1.html#page-2"},
        {"SHA224", pageTop, "page-1.html#heading-1"},
        {"Other words", nearHeading, "page-1.html#heading-2"},
        // Its page's anchor would lead back above the entry before.
        {"Back up", pageTop, "page-1.html#heading-2"},
    };
    CNcxCreator creator;
    creator.AddPageFile("page-1.html");
    creator.AddPageNumber("page-1.html", 1);
    creator.AddPageNumber("page-1.html", 2);
    // Both headings are on page 2, in the file that also holds page 1, so the expected targets
    // combine the first file's name with a heading's id.
    creator.AddHeading("page-1.html", "heading-1", 2, "7.1.2 SHA224", HeadingPlace{2, 120, 14, false});
    creator.AddHeading("page-1.html", "heading-2", 2, "7.1.3 SHA512", HeadingPlace{2, 300, 14, false});
    DocumentFacts facts = Facts();
    for (const auto& c : cases)
        facts.outline.push_back(Entry(c.title, c.target));
    std::string navMap;
    creator.WriteNavMap(facts, navMap);
    // Navigation gives the entries as data, WriteNavMap gives them as NCX text. Both are asked of
    // the same creator and facts, so a difference between the two would show.
    const std::vector<folvara::oebps::NavPoint> points = creator.Navigation(facts);
    // The loop uses one index for both lists, so it may only run when they are equally long.
    ASSERT_EQ(points.size(), std::size(cases));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].href, cases[i].href) << cases[i].title;
        // Label and target are searched as one piece, because the target alone occurs for two
        // entries. The titles in the table contain no characters that need escaping, so they can
        // be used as they are.
        EXPECT_NE(navMap.find("<text>" + std::string(cases[i].title) +
                              "</text>\r\n\t\t\t</navLabel>\r\n\t\t\t<content src=\"" + cases[i].href + "\"/>"),
                  std::string::npos)
            << navMap;
    }
}

// With no outline and no headings, both creators must give the same list: one point per page file,
// in the order of registration, labelled with the file name less its extension.
TEST_F(PackageDocumentsTest, WithoutOutlineBothCreatorsListThePageFiles)
{
    CNcxCreator outlineCreator;
    CKindleNcxCreator kindleCreator;
    // The cast gives both list elements the same pointer type, which the braced list needs to be
    // deduced. The calls below then go through the base class for both creators.
    for (CNcxCreator* creator : {&outlineCreator, static_cast<CNcxCreator*>(&kindleCreator)}) {
        for (const char* name : {"page-1.html", "page-2.html"})
            creator->AddPageFile(name);
        std::string navMap;
        creator->WriteNavMap(Facts(), navMap);
        EXPECT_EQ(navMap, FileNavPoint(0, "page-1") + FileNavPoint(1, "page-2"));
    }
}

// Without a title in the facts and without a fallback, both files say "none". A missing author
// leaves out the creator element.
TEST_F(PackageDocumentsTest, WithoutTitleOrAuthor)
{
    WritePackage(out_.Path(), 2, Facts(), 1);
    // Compares only the beginning of the file; the navigation points after it are the subject of
    // other tests.
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHead() + "none" + NcxHeadAfterTitle), 0u);
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), "none", ""));
}

TEST_F(PackageDocumentsTest, WithoutTitleTheFileNameServesEscaped)
{
    // The fallback title is handed over unescaped. Both files must escape it in the same way as a
    // title from the facts.
    WritePackage(out_.Path(), 2, Facts(), 1, "Q&A <notes>");
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), "Q&amp;A &lt;notes&gt;", ""));
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHead() + "Q&amp;A &lt;notes&gt;" + NcxHeadAfterTitle), 0u);
}

TEST_F(PackageDocumentsTest, MetadataIsEscapedAndTakenLiterally)
{
    DocumentFacts facts = Facts();
    // The title contains text that looks like template placeholders. It must come out unchanged,
    // with neither the author nor a date put in its place; only the characters special to XML are
    // replaced.
    facts.title = "Tom & \"Jerry\" <##Author##> ##Date##";
    facts.author = "O'Brien & Sons";
    WritePackage(out_.Path(), 2, facts, 1);
    const std::string title = "Tom &amp; &quot;Jerry&quot; &lt;##Author##&gt; ##Date##";
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHead() + title + NcxHeadAfterTitle), 0u);
    // The apostrophe in the author's name stays as it is, although the quotation marks in the
    // title become entities.
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), title, "O'Brien &amp; Sons"));
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, LongTitlesAreCutBetweenCharacters)
{
    // 127 letters and then two-byte characters: byte 255 falls inside one.
    std::string title(127, 'a');
    // Adds 200 bytes to the 127 letters, so the title has 327 bytes and is longer than what the
    // files keep.
    for (int i = 0; i < 100; ++i)
        title += "\xC3\xA9";
    DocumentFacts facts = Facts();
    facts.title = title;
    WritePackage(out_.Path(), 2, facts, 1);
    // 127 + 2 * 64 = 255 bytes remain: the letters and 64 whole characters. One more character
    // would make 257.
    const std::string cut = title.substr(0, 127 + 2 * 64);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx").find(NcxHead() + cut + NcxHeadAfterTitle), 0u);
    EXPECT_TRUE(StartsWithOpfHead(ReadFile(out_ / "content.opf"), cut, ""));
    // Half a character would be invalid UTF-8, which libxml2 reports, so this also shows that the
    // cut fell between two characters.
    ExpectWellFormed();
}

// The package is still complete: a style sheet with the fixed rules, a toc.ncx with an empty
// navMap, and a content.opf whose manifest lists no pages and whose spine is empty.
TEST_F(PackageDocumentsTest, ADocumentWithoutPages)
{
    WritePackage(out_.Path(), 1, Facts(), 0);
    EXPECT_FALSE(fs::exists(out_.Path() / "page-1.html"));
    EXPECT_EQ(ReadFile(out_ / "styles.css"), FixedStyleRules);
    EXPECT_EQ(ReadFile(out_ / "toc.ncx"), Ncx("none", ""));
    const std::string opf = ReadFile(out_ / "content.opf");
    ASSERT_TRUE(StartsWithOpfHead(opf, "none", ""));
    EXPECT_EQ(opf.substr(OpfHead("none", "").size()), "\t</manifest>\r\n"
                                                      "\t<spine toc=\"ncx\">\r\n"
                                                      "\t</spine>\r\n"
                                                      "</package>\r\n");
    ExpectWellFormed();
}

// What the document says about itself reaches content.opf and toc.ncx: its
// language (a tag as written, else the one its text suggests), its creation
// day, its identifier; never a subject.
TEST_F(PackageDocumentsTest, DocumentFactsBecomeTheBooksMetadata)
{
    // The first case trims the blanks of " de_DE " and turns the underscore into a hyphen, giving
    // "de-DE", and keeps only the day of the PDF date. "English (UK)" is no language tag, so the
    // text "Hello" decides. "2019-07" has no day and stays as it is, while the XPS date loses its
    // time. With neither language nor text the result is "en".
    const struct {
        const char* name;
        std::string language;     // the document's
        std::u32string text;      // of its page
        std::string creationDate; // the document's
        OpfMetadata expected;
    } cases[] = {
        {"named language and PDF date",
         " de_DE ",
         U"Hallo",
         "D:20240131120000+01'00'",
         {"de-DE", TestId, "2024-01-31"}},
        {"language guessed from the text", "", U"\u4E2D\u6587\u4E66", "", {"zh", TestId, ""}},
        {"no language tag: guessed", "English (UK)", U"Hello", "2019-07", {"en", TestId, "2019-07"}},
        {"XPS date", "", U"", "2021-03-04T05:06:07Z", {"en", TestId, "2021-03-04"}},
    };
    // Declared outside the loop because the spans take the style by address; it has to outlive the
    // pages built from it.
    TextStyle style;
    for (const auto& c : cases) {
        // A folder for each case instead of the fixture's, so that a file missing in one case
        // cannot be mistaken for that of the case before.
        TemporaryFolder out;
        DocumentFacts facts = Facts();
        facts.title = "T";
        facts.language = c.language;
        facts.creationDate = c.creationDate;
        ConversionOptions options;
        options.OutputFolder = out.Path().string();
        options.NcxKind = 2;
        {
            // Lives in an inner block, so the generator is destroyed before the files are read and
            // whatever it does at its end has been done.
            CEPubHtmlGenerator generator(options);
            TextPage page;
            page.blocks.push_back(Block({Line({0, 0, 100, 10}, {Span(&style, c.text, {0, 0, 100, 10})})}));
            generator.WritePage(page, {}, 1);
            generator.WriteStyleSheet(TextSheet{});
            generator.FinishDocument(facts);
        }
        const std::string opf = ReadFile(out / "content.opf");
        EXPECT_TRUE(StartsWithOpfHead(opf, "T", "", c.expected)) << c.name;
        EXPECT_EQ(opf.find("dc:subject"), std::string::npos) << c.name;
        // Only the title's first letter is added to the head: this line is about the language,
        // which toc.ncx must share with content.opf.
        EXPECT_EQ(ReadFile(out / "toc.ncx").find(NcxHead(c.expected.language) + "T"), 0u) << c.name;
    }
}

TEST_F(PackageDocumentsTest, TheCoverIsAPictureOfThePackageButNoPage)
{
    DocumentFacts facts = Facts();
    facts.coverJpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    WritePackage(out_.Path(), 2, facts, 1);
    // The bytes must arrive unchanged. None of them is zero, so the string made from the literal
    // holds all four.
    EXPECT_EQ(ReadFile(out_ / "cover.jpg"), std::string("\xFF\xD8\xFF\xD9"));
    const std::string opf = ReadFile(out_ / "content.opf");
    OpfMetadata withCover;
    withCover.cover = true;
    EXPECT_TRUE(StartsWithOpfHead(opf, "none", "", withCover));
    // The picture is an item of the manifest, and the guide refers to the image file directly
    // rather than to a page showing it.
    EXPECT_NE(opf.find("<item id=\"cover\" href=\"cover.jpg\" media-type=\"image/jpeg\" />"), std::string::npos);
    EXPECT_NE(opf.find("<guide>\r\n\t\t<reference type=\"cover\" title=\"Cover\" href=\"cover.jpg\" />"),
              std::string::npos);
    // The spine holds the page file only.
    EXPECT_EQ(opf.find("<itemref idref=\"cover\""), std::string::npos);
    ExpectWellFormed();
}

TEST_F(PackageDocumentsTest, EpubFormatAddsPackageAndNavigationDocuments)
{
    DocumentFacts facts = Facts();
    facts.title = "Book";
    facts.author = "Ann";
    facts.coverJpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    facts.outline = {Entry("One", ToPage(1))};
    ConversionOptions options;
    options.OutputFolder = out_.Path().string();
    options.NcxKind = 1;
    // The only setting that makes the difference: WritePackage leaves the format at its default,
    // and the end of this test shows that the two extra documents are then missing.
    options.OutputFormat = OutputFormatEpub;
    {
        CEPubHtmlGenerator generator(options);
        generator.WritePage(TextPage{}, {}, 1);
        generator.WriteStyleSheet(TextSheet{});
        generator.FinishDocument(facts);
        EXPECT_EQ(generator.WriteError(), "");
    }
    const std::string package = ReadFile(out_ / "package.opf");
    EXPECT_EQ(XmlProblem(package), "");
    // The first two literals have no comma between them and form one part, the identifier element
    // with its value. The parts are searched one by one, so their order in the file is not
    // checked. The package keeps toc.ncx next to nav.xhtml, in the manifest and as the spine's
    // toc.
    for (const char* part : {"<dc:identifier id=\"book-id\">"
                             "urn:uuid:0f1e2d3c-4b5a-5968-8776-a5b4c3d2e1f0",
                             "<dc:creator>Ann</dc:creator>", "<dc:language>en</dc:language>",
                             "href=\"cover.jpg\" media-type=\"image/jpeg\" properties=\"cover-image\"",
                             "href=\"page-1.xhtml\"", "href=\"toc.ncx\"", "<spine toc="})
        EXPECT_NE(package.find(part), std::string::npos) << part;
    const std::string nav = ReadFile(out_ / "nav.xhtml");
    EXPECT_EQ(XmlProblem(nav), "");
    // The link uses the ".xhtml" name together with the page's anchor, so renaming the page files
    // must reach the navigation too.
    EXPECT_NE(nav.find("<a href=\"page-1.xhtml#page-1\">One</a>"), std::string::npos);
    // Reading systems expect XHTML content documents to be named so.
    EXPECT_TRUE(fs::exists(out_.Path() / "page-1.xhtml"));

    // The MOBI format writes neither.
    TemporaryFolder mobi;
    // The same facts, with cover and outline, so that only the format can explain the missing
    // files.
    WritePackage(mobi.Path(), 1, facts, 1);
    EXPECT_FALSE(fs::exists(mobi / "package.opf"));
    EXPECT_FALSE(fs::exists(mobi / "nav.xhtml"));
}

} // namespace

namespace
{

// Each entry of a navigation as "depth|label|target", in document order:
// navPoints of toc.ncx (navLabel text, content src) or list items of
// nav.xhtml (the link's text and href).
void CollectEntries(xmlNode* node, int depth, std::vector<std::string>& out)
{
    // Goes along the siblings in this loop and down to the children by recursion. The depth grows
    // only below an entry, not below wrappers such as navMap or ol, so the two formats yield equal
    // depths although their markup is nested differently.
    for (; node; node = node->next) {
        // Text between the tags, mainly line breaks and indentation, forms nodes of its own in
        // libxml2's tree.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (name == "navPoint" || name == "li") {
            std::string label, target;
            // Looks at direct children only; the label of a nested entry lies deeper and is not
            // taken for this one's.
            for (xmlNode* child = node->children; child; child = child->next) {
                const std::string childName = child->name ? reinterpret_cast<const char*>(child->name) : "";
                xmlNode* labelNode = childName == "navLabel" ? child : childName == "a" ? child : nullptr;
                if (labelNode) {
                    // The returned text is a copy that the caller has to free. Entities are
                    // resolved in it, so "&amp;" in either file is compared as a plain ampersand.
                    xmlChar* text = xmlNodeGetContent(labelNode);
                    label = reinterpret_cast<const char*>(text);
                    xmlFree(text);
                    // In toc.ncx the text element stands on its own indented line inside navLabel,
                    // so the content has white space around it that the link in nav.xhtml may
                    // lack. A label of white space only becomes empty.
                    const std::size_t first = label.find_first_not_of("\r\n\t ");
                    const std::size_t last = label.find_last_not_of("\r\n\t ");
                    label = first == std::string::npos ? "" : label.substr(first, last - first + 1);
                }
                const char* attribute = childName == "content" ? "src" : childName == "a" ? "href" : nullptr;
                if (attribute) {
                    // Null when the attribute is missing, which then counts as an empty target.
                    // The value is a copy and is freed below.
                    xmlChar* value = xmlGetProp(child, reinterpret_cast<const xmlChar*>(attribute));
                    target = value ? reinterpret_cast<const char*>(value) : "";
                    xmlFree(value);
                }
            }
            // Added before going down to the children, so a parent comes before its nested
            // entries, as in the document.
            out.push_back(std::to_string(depth) + "|" + label + "|" + target);
            CollectEntries(node->children, depth + 1, out);
        } else {
            CollectEntries(node->children, depth, out);
        }
    }
}

std::vector<std::string> NavigationEntries(const std::string& xml)
{
    std::vector<std::string> entries;
    // The NCX names a DTD by a web address; the option forbids network access, so the test does
    // not depend on a connection.
    xmlDoc* document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!document)
        return {"(not XML)"};
    CollectEntries(xmlDocGetRootElement(document), 0, entries);
    // The entries are strings of their own by now and do not point into the tree being freed.
    xmlFreeDoc(document);
    return entries;
}

} // namespace

// Send-to-reader services build the table of contents from nav.xhtml, older
// readers from toc.ncx: both list the same entries, for a document with an
// outline, one with headings only, and one with neither.
TEST_F(PackageDocumentsTest, NavDocumentAndNcxListTheSameEntries)
{
    enum class Kind { Outline, Headings, Neither };
    for (const Kind kind : {Kind::Outline, Kind::Headings, Kind::Neither}) {
        TemporaryFolder folder;
        TextSheet sheet;
        // The sheet keeps the style and the text pieces refer to it by pointer, so the sheet is
        // declared before the generator and outlives it.
        const TextStyle* style = sheet.Add(TextStyle{});
        DocumentFacts facts = Facts();
        // No page 9 is written, so "Lost" has no page to lead to. It must still be listed, in both
        // documents.
        if (kind == Kind::Outline)
            facts.outline = {Entry("Part", ToPage(1), {Entry("Rivers", ToPage(2))}), Entry("Lost", ToPage(9))};
        {
            ConversionOptions options;
            options.OutputFolder = folder.Path().string();
            options.OutputFormat = OutputFormatEpub;
            options.NcxKind = 2;
            CEPubHtmlGenerator generator(options);
            // The text goes in as a flow of paragraphs rather than by WritePage, so that the kind
            // of each paragraph can say whether it is a heading.
            folvara::model::FlowSink& flow = generator.FlowInput();
            using folvara::model::FlowKind;
            const auto paragraph = [&](FlowKind kind, const std::u32string& text, std::int32_t page) {
                folvara::model::FlowParagraph p;
                p.kind = kind;
                p.page = page;
                p.pieces = {folvara::model::FlowPiece{style, text, 0, nullptr}};
                return p;
            };
            // Without headings the same texts are written as ordinary paragraphs, so the paragraph
            // kind is all that differs from the case with headings.
            const FlowKind heading1 = kind == Kind::Neither ? FlowKind::Paragraph : FlowKind::Heading1;
            const FlowKind heading2 = kind == Kind::Neither ? FlowKind::Paragraph : FlowKind::Heading2;
            // The page's anchor comes before the paragraphs of that page, so that a target such as
            // page 2 leads to the beginning of its text.
            flow.WritePageAnchor(1);
            flow.WriteParagraph(paragraph(heading1, U"Part & whole", 1));
            flow.WriteParagraph(paragraph(FlowKind::Paragraph, U"Text.", 1));
            flow.WritePageAnchor(2);
            flow.WriteParagraph(paragraph(heading2, U"Rivers", 2));
            flow.WriteParagraph(paragraph(heading1, U"Hills", 2));
            generator.WriteStyleSheet(sheet);
            generator.FinishDocument(facts);
            ASSERT_EQ(generator.WriteError(), "");
        }
        const std::vector<std::string> ncx = NavigationEntries(ReadFile(folder / "toc.ncx"));
        const std::vector<std::string> nav = NavigationEntries(ReadFile(folder / "nav.xhtml"));
        // Equal lists mean equal depth, label and target for each entry, in the same order. The
        // kind is printed as a number because an enum class has no stream output of its own.
        EXPECT_EQ(nav, ncx) << static_cast<int>(kind);
        // The outline has Part, Rivers below it, and Lost; the headings are "Part & whole", Rivers
        // and Hills: three either way. Without both, a single entry remains.
        const std::size_t expected = kind == Kind::Neither ? 1 : 3;
        EXPECT_EQ(ncx.size(), expected) << static_cast<int>(kind);
    }
}
