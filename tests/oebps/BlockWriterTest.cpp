// SPDX-License-Identifier: AGPL-3.0-or-later
// What one page's blocks become in its page file: paragraphs and spans,
// "&nbsp;" joins, short lines, image elements and the reading order of text
// and pictures.
#include "model/InlinePicture.h"
#include "oebps/HTMLGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace oebps_test;

// Styles s0 to s3 of one document.
const TextSheet& Sheet()
{
    // Built once, on the first call, and kept until the program ends. The cases store raw pointers
    // into this sheet, so it has to outlive them, and as a local static it is ready whenever
    // Cases() first asks for it.
    static const std::unique_ptr<TextSheet> sheet = [] {
        auto s = std::make_unique<TextSheet>();
        for (int i = 0; i < 4; ++i)
            s->Add(TextStyle{});
        return s;
    }();
    return *sheet;
}

// Points at the shared record itself, so two calls with the same id give the same address, which
// the cases about spans of one style rely on. The index isn't checked: id must be 0 to 3.
const TextStyle* S(int id)
{
    return Sheet().Styles()[static_cast<std::size_t>(id)].get();
}

// One row of the table behind BlockWriterTest. The expected text is compared byte for byte with
// the page's body, line ends included.
struct PageCase {
    std::string name;
    TextPage page;
    std::vector<PageImage> images;
    std::string expected;
};

// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PageCase& c)
{
    return out << c.name;
}

// Every case gets the same page box, so results differ only through the blocks and pictures passed
// in.
TextPage PageOf(std::vector<TextBlock> blocks)
{
    TextPage page;
    page.pageBox = Rect{0, 0, 612, 792};
    page.blocks = std::move(blocks);
    return page;
}

// One line of one span at a height of 10 units from y.
TextLine SimpleLine(const TextStyle* style, std::u32string_view text, float x0, float y, float x1)
{
    // The line and its single span share this box. Lines placed at y 10 and 22 therefore span 10
    // to 20 and 22 to 32, leaving a gap of 2 units.
    const Rect box{x0, y, x1, y + 10};
    return Line(box, {Span(style, text, box)});
}

PageImage Image(int number, Rect box)
{
    return PageImage{box, number};
}

// Markup of a picture that stands by itself on the page. It differs from a picture inside a line,
// which sits within the span, has an empty alt text and carries a height.
const std::string ImageElement(int number)
{
    return "<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"image-" + std::to_string(number) +
           ".png\" /></div>\r\n";
}

std::vector<PageCase> Cases()
{
    // A second style record with the id of s0: spans are compared by record,
    // joins by id.
    static TextStyle twinOfS0;
    // The record is static because its address goes into a case that is used after this function
    // has returned.
    twinOfS0.id = 0;
    std::vector<PageCase> cases;
    cases.push_back({"OneLineInStyle3",
                     PageOf({Block({SimpleLine(S(3), U"Hello", 10, 10, 60)})}),
                     {},
                     "<p><span class=\"s3\">Hello</span></p>\r\n"});
    // A block whose only text is a space leaves no trace, not even an empty paragraph. The blank
    // between two letters in BlankInsideALineStays is kept.
    cases.push_back({"LoneBlankBlockWritesNothing", PageOf({Block({SimpleLine(S(0), U" ", 10, 10, 15)})}), {}, ""});
    // Three ways to be empty: a block without lines, a line without spans and a span without
    // characters.
    cases.push_back(
        {"EmptyBlocksWriteNothing",
         PageOf({Block({}), Block({Line(Rect{10, 30, 20, 40}, {})}), Block({SimpleLine(S(0), U"", 10, 50, 15)})}),
         {},
         ""});
    cases.push_back({"BlankInsideALineStays",
                     PageOf({Block({SimpleLine(S(0), U"a b", 10, 10, 40)})}),
                     {},
                     "<p><span class=\"s0\">a b</span></p>\r\n"});
    // The first line ends at 195 and the other at 200. Being 5 units short doesn't end the
    // paragraph, so both lines share one span with "&nbsp;" between them.
    cases.push_back({"FullLinesJoinWithNbsp",
                     PageOf({Block({SimpleLine(S(0), U"one", 10, 10, 195), SimpleLine(S(0), U"two", 10, 22, 200)})}),
                     {},
                     "<p><span class=\"s0\">one&nbsp;two</span></p>\r\n"});
    // The separator depends on the characters at the join: none between two Chinese characters,
    // but "&nbsp;" between the last Chinese character and the "P" of the third line. The expected
    // text spells out the UTF-8 bytes, three for each Chinese character.
    cases.push_back(
        {"ChineseLinesJoinWithoutASpace",
         PageOf({Block({SimpleLine(S(0), U"\u8336\u6811", 10, 10, 195), SimpleLine(S(0), U"\u957F\u51FA", 10, 22, 200),
                        SimpleLine(S(0), U"PDF", 10, 34, 200)})}),
         {},
         "<p><span class=\"s0\">\xE8\x8C\xB6\xE6\xA0\x91\xE9\x95\xBF\xE5\x87\xBA&nbsp;PDF</span></p>\r\n"});
    // Here the first line ends at 160, 40 units before the 200 its neighbour reaches, and that
    // closes the paragraph.
    cases.push_back({"ShortLineEndsItsParagraph",
                     PageOf({Block({SimpleLine(S(0), U"one", 10, 10, 160), SimpleLine(S(0), U"two", 10, 22, 200)})}),
                     {},
                     "<p><span class=\"s0\">one</span></p>\r\n<p><span class=\"s0\">two</span></p>\r\n"});
    // Pins the boundary between the two cases above: a line ending at 188, 12 units before 200,
    // still joins. Changing the comparison to include equality would split this paragraph.
    cases.push_back({"ExactlyTheMarginShortJoins",
                     PageOf({Block({SimpleLine(S(0), U"one", 10, 10, 188), SimpleLine(S(0), U"two", 10, 22, 200)})}),
                     {},
                     "<p><span class=\"s0\">one&nbsp;two</span></p>\r\n"});
    // Both pieces are at y 10, and the second starts at 80, right of the first one's end at 60.
    // The first ends 140 units before 200, yet it isn't taken for a short last line because the
    // text goes on at the same height.
    cases.push_back({"PieceRightOfThePreviousEndJoins",
                     PageOf({Block({SimpleLine(S(0), U"left", 10, 10, 60), SimpleLine(S(0), U"right", 80, 10, 200)})}),
                     {},
                     "<p><span class=\"s0\">left&nbsp;right</span></p>\r\n"});
    // When the style changes at a line break, the "&nbsp;" stands between the two span elements
    // and belongs to neither.
    cases.push_back({"StyleChangeBetweenLines",
                     PageOf({Block({SimpleLine(S(1), U"one", 10, 10, 200), SimpleLine(S(2), U"two", 10, 22, 200)})}),
                     {},
                     "<p><span class=\"s1\">one</span>&nbsp;<span class=\"s2\">two</span></p>\r\n"});
    // Within a line no separator is added at a style change. Going back to s0 opens a new element,
    // since the earlier one was closed when s1 began.
    cases.push_back({"StyleChangeInsideALine",
                     PageOf({Block({Line(Rect{10, 10, 70, 20}, {Span(S(0), U"ab", Rect{10, 10, 30, 20}),
                                                                Span(S(1), U"cd", Rect{30, 10, 50, 20}),
                                                                Span(S(0), U"ef", Rect{50, 10, 70, 20})})})}),
                     {},
                     "<p><span class=\"s0\">ab</span><span class=\"s1\">cd</span><span "
                     "class=\"s0\">ef</span></p>\r\n"});
    // Two spans of one line that share a style record end up in a single element with nothing
    // between their texts.
    cases.push_back({"SameStyleSpansOfALineRunOn",
                     PageOf({Block({Line(Rect{10, 10, 50, 20}, {Span(S(0), U"ab", Rect{10, 10, 30, 20}),
                                                                Span(S(0), U"cd", Rect{30, 10, 50, 20})})})}),
                     {},
                     "<p><span class=\"s0\">abcd</span></p>\r\n"});
    // The second span points to a different record, but its id is 0 as well, so no new element may
    // be opened.
    cases.push_back({"AnotherRecordWithTheSameIdRunsOn",
                     PageOf({Block({Line(Rect{10, 10, 50, 20}, {Span(S(0), U"ab", Rect{10, 10, 30, 20}),
                                                                Span(&twinOfS0, U"cd", Rect{30, 10, 50, 20})})})}),
                     {},
                     "<p><span class=\"s0\">abcd</span></p>\r\n"});
    // Only "<", ">" and "&" are escaped; both kinds of quotes stay as they are in text. The last
    // two characters check the encoding: U+00E9 takes two bytes in UTF-8 and U+1D400 takes four.
    cases.push_back({"TextIsEscapedAndEncoded",
                     PageOf({Block({SimpleLine(S(0), U"a<b & c>\"'\u00E9\U0001D400", 10, 10, 200)})}),
                     {},
                     "<p><span class=\"s0\">a&lt;b &amp; c&gt;\"'\xC3\xA9\xF0\x9D\x90\x80</span></p>\r\n"});
    cases.push_back(
        {"ForbiddenNonScalarAndReplacementCharactersAreDropped",
         PageOf({Block(
             {Line(Rect{10, 10, 50, 20}, {[] {
                       TextSpan span = Span(S(0), U"a", Rect{10, 10, 50, 20});
                       // Everything between "a" and "z" must vanish: control characters, a
                       // surrogate, values below and above the Unicode range, the replacement
                       // character, and the noncharacters U+FFFE and U+10FFFF. The closing "z"
                       // shows that writing goes on after them. It is spelled as an int32_t
                       // because all elements of the braced list need one type.
                       for (std::int32_t c : {0, 1, 0xFFFE, 0xD800, 0x110000, -1, 0xFFFD, 0x10FFFF, std::int32_t{'z'}})
                           span.chars.push_back(TextChar{c, Rect{}});
                       return span;
                   }()})})}),
         {},
         "<p><span class=\"s0\">az</span></p>\r\n"});
    cases.push_back(
        {"InlinePictureInsideTheLine",
         PageOf({Block({Line(Rect{10, 10, 50, 20}, {[] {
                                 TextSpan span = Span(S(0), U"a", Rect{10, 10, 50, 20});
                                 // A picture within text travels as a single character whose code
                                 // carries the picture's number, here 7. This test never hands the
                                 // generator a picture 7, so the expected 1.50em is the height
                                 // used when its pixels are unknown.
                                 span.chars.push_back(
                                     TextChar{static_cast<std::int32_t>(folvara::model::InlinePictureChar(7)), Rect{}});
                                 span.chars.push_back(TextChar{'b', Rect{}});
                                 return span;
                             }()})})}),
         {},
         "<p><span class=\"s0\">a<img alt=\"\" src=\"image-7.png\" "
         "style=\"height:1.50em;vertical-align:-0.50em\" />b</span></p>\r\n"});
    cases.push_back({"PicturesOnlyInReadingOrder",
                     PageOf({}),
                     {Image(4, Rect{10, 10, 100, 100}), Image(5, Rect{10, 200, 100, 300})},
                     ImageElement(4) + ImageElement(5)});
    // The blocks are handed over with tops at 500, 10 and 300, so the expected order can only come
    // from sorting by position, not from the order of the list.
    cases.push_back(
        {"TextAndPicturesMergedInReadingOrder",
         PageOf({Block({SimpleLine(S(1), U"bottom", 10, 500, 200)}), Block({SimpleLine(S(0), U"top", 10, 10, 200)}),
                 Block({SimpleLine(S(2), U"level", 50, 300, 200)})}),
         // Level with the "level" block: the one further left
         // comes first, one at the same corner too, one further
         // right after it.
         {Image(1, Rect{20, 300, 40, 340}), Image(2, Rect{50, 300, 60, 340}), Image(3, Rect{60, 300, 90, 340})},
         "<p><span class=\"s0\">top</span></p>\r\n" + ImageElement(1) + ImageElement(2) +
             "<p><span class=\"s2\">level</span></p>\r\n" + ImageElement(3) +
             "<p><span class=\"s1\">bottom</span></p>\r\n"});
    // Each line is the widest of its own block, so it isn't a short line that separates the
    // paragraphs but the block boundary alone.
    cases.push_back(
        {"EachBlockStartsAParagraph",
         PageOf({Block({SimpleLine(S(0), U"one", 10, 10, 100)}), Block({SimpleLine(S(0), U"two", 10, 30, 300)})}),
         {},
         "<p><span class=\"s0\">one</span></p>\r\n<p><span class=\"s0\">two</span></p>\r\n"});
    return cases;
}

class BlockWriterTest : public ::testing::TestWithParam<PageCase>
{
};

// Runs a whole document of one page for each case: write the page, finish, check for write errors,
// then read the file back.
TEST_P(BlockWriterTest, WritesThePageBody)
{
    const PageCase& c = GetParam();
    TemporaryFolder folder;
    ConversionOptions options;
    options.OutputFolder = folder.Path().string();
    {
        // The inner scope destroys the generator before the file is read, so the checks see the
        // file as it is left on disk.
        CHTMLGenerator generator(options);
        generator.WritePage(c.page, c.images, 1);
        generator.FinishDocument({});
        EXPECT_EQ(generator.WriteError(), "");
    }
    const std::string file = ReadFile(folder / "page-1.html");
    EXPECT_EQ(PageBody(file, 1), c.expected);
    // The body comparison covers only part of the file; this checks that the page as a whole is
    // sound XML.
    EXPECT_EQ(XmlProblem(file), "");
}

// The case name becomes the last part of the test name, so names must be unique and made of
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Pages, BlockWriterTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The start of a PNG file height pixels tall: its signature and header.
std::vector<unsigned char> PngHeader(std::uint32_t height)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                      0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1};
    // PNG stores numbers with the highest byte first, so a height of 300 is appended as 0, 0, 1,
    // 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<unsigned char>(height >> shift));
    // These five bytes complete the 13 announced for the header, after four for the width and four
    // for the height. No image data follows, as only the height matters here.
    png.insert(png.end(), {8, 0, 0, 0, 0});
    return png;
}

// A tall inline picture (a big bracket drawn three lines high) is as many
// ems tall as its pixels say and stays centred on the line's axis.
TEST(InlinePictures, AreAsTallAsTheirPixelsAndCentredOnTheLine)
{
    TemporaryFolder folder;
    ConversionOptions options;
    options.OutputFolder = folder.Path().string();
    {
        CHTMLGenerator generator(options);
        // The picture has to be registered before the page is written, so that its height is known
        // by then. Three times the pixels per em should come out as 3.00em.
        const std::int32_t number = generator.picture(
            PngHeader(static_cast<std::uint32_t>(3 * folvara::model::InlinePicturePixelsPerEm)), nullptr);
        ASSERT_GT(number, 0);
        TextSpan span = Span(S(0), U"a", Rect{10, 10, 50, 20});
        span.chars.push_back(TextChar{static_cast<std::int32_t>(folvara::model::InlinePictureChar(number)), Rect{}});
        generator.WritePage(PageOf({Block({Line(Rect{10, 10, 50, 20}, {span})})}), {}, 1);
        generator.FinishDocument({});
        EXPECT_EQ(generator.WriteError(), "");
    }
    // The middle of the picture lies 0.25em above the baseline: -1.25 + 3.00 / 2 = 0.25. The
    // 1.50em picture in InlinePictureInsideTheLine follows the same rule, with -0.50 + 1.50 / 2 =
    // 0.25.
    EXPECT_NE(ReadFile(folder / "page-1.html").find("style=\"height:3.00em;vertical-align:-1.25em\""),
              std::string::npos);
}

} // namespace
