// SPDX-License-Identifier: AGPL-3.0-or-later
// The flowing book in the page files: code blocks that keep their lines and
// columns without CSS, and links that lead to the heading at their place.
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{

using namespace oebps_test;
using folvara::model::FlowKind;
using folvara::model::FlowParagraph;
using folvara::model::FlowPiece;
using folvara::model::LinkTarget;

// Leaves KeepLines at its default, where OptionsFor in HTMLGeneratorTest.cpp sets it to 1; the
// tests here write through FlowInput instead of WritePage.
ConversionOptions FlowOptions(const std::filesystem::path& folder)
{
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = 1;
    return options;
}

// Page and top are the place that links are matched against, so tests without links to headings
// leave both at 0. The line height is fixed at 20, which is the unit of the distances in
// LinksLeadToTheHeadingAtTheirPlace.
FlowParagraph Paragraph(FlowKind kind, std::vector<FlowPiece> pieces, std::int32_t page = 0, float top = 0)
{
    FlowParagraph paragraph;
    paragraph.kind = kind;
    paragraph.pieces = std::move(pieces);
    paragraph.page = page;
    paragraph.top = top;
    paragraph.lineHeight = 20;
    return paragraph;
}

// Line breaks and runs of blanks survive a reader that ignores CSS
// white-space (the MOBI 6 part's): "br" and no-break spaces.
TEST(FlowWriterTest, CodeKeepsItsLinesAndColumnsWithoutCss)
{
    TemporaryFolder folder;
    TextSheet sheet;
    TextStyle style;
    style.family = FontFamily::Monospace;
    // The same style is added twice and still gets two classes, s0 and s1, so the expected markup
    // shows which span each run of text came from.
    const TextStyle* code = sheet.Add(style);
    const TextStyle* keyword = sheet.Add(style);
    {
        // The inner scope destroys the generator before the files are read back, so whatever it
        // still holds has been written by then. The other tests use the same pattern.
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        // The middle piece has no style and no text, only the page number 2: page 2 begins inside
        // this paragraph. It has to come out as an anchor between the two spans without breaking
        // the paragraph.
        flow.WriteParagraph(Paragraph(FlowKind::Code, {FlowPiece{code, U"  int a;  // <x>\n", 0, nullptr},
                                                       FlowPiece{nullptr, {}, 2, nullptr},
                                                       FlowPiece{keyword, U"    return a;\n}", 0, nullptr}}));
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    // Blanks at the start of a line all become no-break spaces, two before "int" and four before
    // "return". In the run of two after "a;" the first stays a plain space and the second becomes
    // a no-break one. Single blanks stay plain, and each newline becomes a "br" inside the span it
    // belongs to.
    EXPECT_NE(page.find("<p class=\"code\"><a id=\"page-1\"></a><span class=\"s0\">&#160;&#160;int a; &#160;// "
                        "&lt;x&gt;<br/></span><a id=\"page-2\"></a><span class=\"s1\">&#160;&#160;&#160;&#160;return "
                        "a;<br/>}</span></p>"),
              std::string::npos)
        << page;
    EXPECT_EQ(XmlProblem(page), "");
    // This rule sets only alignment and indent, so the columns rest on the no-break spaces and
    // breaks checked above.
    EXPECT_NE(ReadFile(folder / "styles.css").find("p.code{text-align:left;text-indent:0;}"), std::string::npos);
}

TEST(FlowWriterTest, ListItemsHangUnderTheirText)
{
    // A list item at level 1 and one nested at level 2, a right-to-left one
    // hanging from the other side.
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        FlowParagraph item = Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"1. First", 0, nullptr}});
        // Each level adds 1.5em of margin, while the first line is always pulled back by 1.5em:
        // level 1 gives 1.5em and level 2 gives 2 * 1.5 = 3.0em.
        item.listLevel = 1;
        flow.WriteParagraph(item);
        // The same paragraph object is written again with new values, so a field that is not set
        // here keeps its value from the item before.
        item.listLevel = 2;
        item.pieces = {FlowPiece{style, U"a) Nested", 0, nullptr}};
        flow.WriteParagraph(item);
        // The margin moves from the left side to the right and the paragraph gets dir="rtl"; the
        // negative indent stays the same because it follows the text direction.
        item.rightToLeft = true;
        item.listLevel = 1;
        item.pieces = {FlowPiece{style, U"\u0661. \u0633\u0644\u0627\u0645", 0, nullptr}};
        flow.WriteParagraph(item);
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    EXPECT_NE(page.find("<p style=\"margin-left:1.5em;text-indent:-1.5em\"><a id=\"page-1\"></a><span "
                        "class=\"s0\">1. First</span></p>"),
              std::string::npos)
        << page;
    // No anchor is expected here: the anchor of page 1 went into the first item and must not be
    // repeated.
    EXPECT_NE(page.find("<p style=\"margin-left:3.0em;text-indent:-1.5em\"><span class=\"s0\">a) Nested"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<p style=\"margin-right:1.5em;text-indent:-1.5em\" dir=\"rtl\">"), std::string::npos) << page;
    EXPECT_EQ(XmlProblem(page), "");
}

TEST(FlowWriterTest, CentredLinesStayCentred)
{
    // A title page's title and byline: the heading overrides the sheet's
    // rule that headings stand left, the paragraph takes the centred class.
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        FlowParagraph title = Paragraph(FlowKind::Heading1, {FlowPiece{style, U"The Mills", 0, nullptr}});
        // The same flag gives different markup by kind: a heading gets an inline style, a plain
        // paragraph the class "txtcenter".
        title.centred = true;
        flow.WriteParagraph(title);
        FlowParagraph byline = Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"Ann Miller", 0, nullptr}});
        byline.centred = true;
        flow.WriteParagraph(byline);
        // An uncentred paragraph after two centred ones shows that the centring does not carry
        // over to the next paragraph.
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"The text.", 0, nullptr}}));
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    // Headings get ids of their own, numbered from 1 in the order they are written; links use
    // these ids as targets.
    EXPECT_NE(page.find("<h1 id=\"heading-1\" style=\"text-align:center\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<p class=\"txtcenter\"><span class=\"s0\">Ann Miller</span></p>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p><span class=\"s0\">The text.</span></p>"), std::string::npos) << page;
    EXPECT_EQ(XmlProblem(page), "");
}

TEST(FlowWriterTest, TableKeepsItsRowsAndCells)
{
    // Two rows of two cells, one of them empty, with markup to escape; the
    // page's anchor goes into the first cell.
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        folvara::model::FlowTable table;
        // The braces nest as rows, cells and the pieces of a cell. The last cell has no pieces and
        // must still come out as an empty "td", or the second row would have one column fewer than
        // the first.
        table.rows = {{{FlowPiece{style, U"Mill", 0, nullptr}}, {FlowPiece{style, U"a<b", 0, nullptr}}},
                      {{FlowPiece{style, U"Upper", 0, nullptr}}, {}}};
        flow.WriteTable(table);
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    EXPECT_NE(page.find("<table><tr><td><a id=\"page-1\"></a><span class=\"s0\">Mill</span></td><td><span "
                        "class=\"s0\">a&lt;b</span></td></tr><tr><td><span class=\"s0\">Upper</span></td><td></td></tr>"
                        "</table>"),
              std::string::npos)
        << page;
    EXPECT_EQ(XmlProblem(page), "");
}

// Page 2 opens with a heading 20 units high; page 3 has a paragraph at its
// top and a heading at 300. A link leads to the heading nearest its place,
// from one line below it to two above; without a place or from anywhere
// above it, to the heading that opens the page; else to the page's anchor.
TEST(FlowWriterTest, LinksLeadToTheHeadingAtTheirPlace)
{
    // The text is both what the link shows and what the check searches for, so it has to differ
    // from case to case. An empty y stands for a link that names a page but no height on it.
    struct Case {
        const char* text;
        std::int32_t page;
        std::optional<float> y;
        const char* href;
    };
    // With the heading of page 3 at 300 and lines of 20, the heading is chosen from 260 to 320:
    // 290 and 262 fall inside, 250 and 330 outside. On page 2, 10 is 70 above the heading at 80,
    // too far for that window, but the heading opens the page and so still gets the link. The case
    // for page 4 has a height that would suit the heading of page 3, which shows that only
    // headings of the target page count.
    const Case cases[] = {
        {"above", 3, 290, "#heading-2"},
        {"two lines above", 3, 262, "#heading-2"},
        {"far above", 3, 250, "#page-3"},
        {"below", 3, 330, "#page-3"},
        {"opening", 2, std::nullopt, "#heading-1"},
        {"top of page", 2, 10, "#heading-1"},
        {"no place", 3, std::nullopt, "#page-3"},
        {"other page", 4, 290, "#page-4"},
    };
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        std::vector<FlowPiece> links;
        for (const Case& c : cases) {
            // Widening char by char is enough because the link texts are plain ASCII.
            const std::u32string text(c.text, c.text + std::strlen(c.text));
            // The links are written before pages 2 to 4 exist, so their final targets can only be
            // settled once the later headings are known.
            links.push_back(
                FlowPiece{style, text, 0, std::make_shared<const LinkTarget>(LinkTarget{c.page, c.y, {}, false})});
            // A blank without a link keeps neighbouring links apart, so each one is closed before
            // the next begins.
            links.push_back(FlowPiece{style, U" ", 0, nullptr});
        }
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, std::move(links), 1, 100));
        flow.WritePageAnchor(2);
        // This becomes heading-1, since page 1 has no heading. Nothing stands before it on page 2,
        // which makes it the heading that opens the page.
        flow.WriteParagraph(Paragraph(FlowKind::Heading1, {FlowPiece{style, U"Two", 0, nullptr}}, 2, 80));
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"Text of two.", 0, nullptr}}, 2, 120));
        flow.WritePageAnchor(3);
        // This paragraph comes before the heading, so page 3 does not open with one and a link
        // without a height falls back to the page's anchor.
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"Text of three.", 0, nullptr}}, 3, 80));
        flow.WriteParagraph(Paragraph(FlowKind::Heading2, {FlowPiece{style, U"Three", 0, nullptr}}, 3, 300));
        flow.WritePageAnchor(4);
        // This heading opens page 4, yet the link at 290 is far below its top of 100 and leads to
        // the page's anchor.
        flow.WriteParagraph(Paragraph(FlowKind::Heading2, {FlowPiece{style, U"Four", 0, nullptr}}, 4, 100));
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    // All four pages fit into one file, so the expected addresses are bare fragments without a
    // file name.
    for (const Case& c : cases)
        EXPECT_NE(page.find("<a href=\"" + std::string(c.href) + "\">" + c.text + "</a>"), std::string::npos)
            << c.text << "\n"
            << page;
    EXPECT_EQ(XmlProblem(page), "");
}

} // namespace

// The reflow layout's text names the book's language when the document does
// not, as the line writer's does.
TEST(FlowWriterTest, FlowingTextGivesTheBooksLanguage)
{
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        // The text is split over two pieces and holds twelve Cyrillic letters against three Latin
        // ones, so Russian has to win.
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph,
                                      {FlowPiece{style, U"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 ", 0, nullptr},
                                       FlowPiece{style, U"\u0442\u0435\u043A\u0441\u0442 PDF", 0, nullptr}}));
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    EXPECT_NE(ReadFile(folder / "content.opf").find("<dc:language>ru</dc:language>"), std::string::npos);
}

// A page that is one picture gets a screen of its own, as the line writer
// gives it; a picture that shares its page with text stays between the
// paragraphs.
TEST(FlowWriterTest, APageThatIsOnePictureGetsAScreenOfItsOwn)
{
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(FlowOptions(folder.Path()));
        // The first bytes decide the file name and media type: these give image-1.png and
        // image-2.jpg, as checked below.
        const unsigned char png[] = {0x89, 'P', 'N', 'G'};
        const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
        // Pictures are numbered from 1 in the order they are saved, and WriteImage takes that
        // number. A wrong number stops the test here, because the calls below would then place
        // other pictures.
        ASSERT_EQ(generator.picture(png, nullptr), 1);
        ASSERT_EQ(generator.picture(jpeg, nullptr), 2);
        folvara::model::FlowSink& flow = generator.FlowInput();
        flow.WritePageAnchor(1);
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"Text before.", 0, nullptr}}, 1));
        flow.WritePageAnchor(2);
        // At this call the writer cannot know whether text will follow on page 2; the next page
        // anchor settles that it does not.
        flow.WriteImage(2);
        flow.WritePageAnchor(3);
        flow.WriteParagraph(Paragraph(FlowKind::Paragraph, {FlowPiece{style, U"Text beside.", 0, nullptr}}, 3));
        // Text came first on this page, so the picture stays in the flow, in a centred div.
        flow.WriteImage(1);
        flow.WritePageAnchor(4);
        // The same picture as on page 3, now alone on its page. No further page anchor follows, so
        // the end of the document has to settle this one.
        flow.WriteImage(1);
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument({});
        ASSERT_EQ(generator.WriteError(), "");
    }
    const std::string page = ReadFile(folder / "page-1.html");
    // The anchor of the page moves inside the picture's own div, so a link to page 2 lands on that
    // screen.
    EXPECT_NE(page.find("<div class=\"pagepic\"><a id=\"page-2\"></a><img class=\"pagepic\" alt=\"\" "
                        "src=\"image-2.jpg\" /></div>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"image-1.png\" />"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<div class=\"pagepic\"><a id=\"page-4\"></a><img class=\"pagepic\" alt=\"\" "
                        "src=\"image-1.png\" /></div>"),
              std::string::npos)
        << page;
    EXPECT_EQ(XmlProblem(page), "");
    const std::string opf = ReadFile(folder / "content.opf");
    EXPECT_NE(opf.find("href=\"image-2.jpg\" media-type=\"image/jpeg\""), std::string::npos) << opf;
    EXPECT_NE(opf.find("href=\"image-1.png\" media-type=\"image/png\""), std::string::npos) << opf;
}
