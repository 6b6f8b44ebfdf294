// SPDX-License-Identifier: AGPL-3.0-or-later
// Style sheets and style attributes flattened into the tags MOBI 6
// readers understand.
#include "BookSupport.h"

#include "mobi/CssStyleSheet.h"
#include "mobi/MarkupWriter.h"

using namespace folvara::mobi;

namespace
{

// Builds a small book for each row of a table and searches its MOBI 6 text for markup that must,
// or must not, be there. A row adds its own rules to a fixed pair of paragraph rules and its own
// body after a long filler paragraph, so searches run over the whole book and not just the row's
// markup. The tests after the table skip the builder and call the font-size steps, the cascade and
// the declaration parser directly, which helps tell a parsing fault from a writing fault.
struct FlatteningCase {
    const char* name;
    std::string css;        // added to the program's fixed rules
    std::string body;       // one page's body
    std::string expected;   // must appear in the book's text
    std::string unexpected; // must not appear ("" for no check)
};

void PrintTo(const FlatteningCase& c, std::ostream* os)
{
    *os << c.name;
}

class CssFlatteningTest : public ::testing::TestWithParam<FlatteningCase>
{
};

TEST_P(CssFlatteningTest, WritesMobiMarkup)
{
    const FlatteningCase& c = GetParam();
    // The row's rules are appended last, so at equal specificity they win over the fixed ones by
    // source order.
    TestPackage package;
    package.setStyles("p{margin: 0.25em 0; padding: 0.25em; text-align: justify; text-indent: 0.75em;}\r\n"
                      "p.txtcenter{text-align:center;}\r\n" +
                      c.css);
    // Plenty of 12 pt body text makes 12 pt the body size.
    package.addPage("page-1.html", "<p><span class=\"body\">" + std::string(200, 'b') + "</span></p>\r\n" + c.body);
    const BuiltBook book = buildOrFail(package);
    EXPECT_NE(book.text.find(c.expected), std::string::npos) << book.text;
    // An empty string has to be skipped: find("") returns 0 and never npos, so the check below
    // would fail for every row without an unwanted string.
    if (!c.unexpected.empty()) {
        EXPECT_EQ(book.text.find(c.unexpected), std::string::npos) << book.text;
    }
}

// Expected sizes follow from the 12 pt body: 18 pt is a ratio of 1.5 and gives step 5, 10 pt gives
// 2, 24 pt gives 6, 1.25em gives 4 and 85% gives 2. Row names become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CssFlatteningTest,
    ::testing::Values(
        FlatteningCase{"paragraph_alignment_indent_and_space_before", "", "<p>x</p>",
                       "<p align=\"justify\" width=\"0.75em\" height=\"0.75em\">x</p>", ""},
        FlatteningCase{"class_overrides_element", "", "<p class=\"txtcenter\">c</p>",
                       "<p align=\"center\" width=\"0.75em\"", ""},
        FlatteningCase{"inline_style_wins", "", "<p style=\"text-align:right;text-indent:0\">r</p>",
                       "<p align=\"right\" width=\"0pt\"", ""},
        FlatteningCase{"image_div_centred", "", "<div style=\"text-align:center;\">d</div>", "<div align=\"center\"",
                       ""},
        FlatteningCase{
            "bold_italic_colour_size_nesting",
            "span.s1 {font-family:\"Arial\"; font-size:18pt; color:#ff0000;font-style:italic;font-weight:bold;}",
            "<p><span class=\"s1\">red</span></p>",
            "<font size=\"5\"><i><b><font color=\"#ff0000\">red</font></b></i></font>", ""},
        FlatteningCase{"size_steps_follow_the_body_size", "span.small {font-size:10pt;} span.huge {font-size:24pt;}",
                       "<p><span class=\"small\">s</span><span class=\"huge\">h</span></p>",
                       "<font size=\"2\">s</font><font size=\"6\">h</font>", ""},
        FlatteningCase{"relative_sizes", "span.em {font-size:1.25em;} span.pc {font-size:85%;}",
                       "<p><span class=\"em\">e</span> <span class=\"pc\">p</span></p>",
                       "<font size=\"4\">e</font> <font size=\"2\">p</font>", ""},
        FlatteningCase{"black_writes_no_colour", "span.k {color:#000000;font-weight:700}",
                       "<p><span class=\"k\">k</span></p>", "<b>k</b>", "color"},
        FlatteningCase{"same_format_runs_merge", "span.a, span.b {font-weight:bold}",
                       "<p><span class=\"a\">one </span><span class=\"b\">two</span></p>", "<b>one two</b>", ""},
        FlatteningCase{"decorations_and_vertical_align",
                       "span.u {text-decoration:underline} span.up {vertical-align:super}",
                       "<p><span class=\"u\">u</span><span class=\"up\">2</span><del>d</del></p>",
                       "<u>u</u><sup>2</sup><s>d</s>", ""},
        FlatteningCase{"monospace_family", "span.m {font-family:'Courier New', monospace}",
                       "<p><span class=\"m\">code</span></p>", "<tt>code</tt>", ""},
        FlatteningCase{
            "unknown_properties_and_selectors_are_dropped",
            "div p {color:red} #x {color:red} p:first-child {color:red} span.z {letter-spacing:2px; float:left}",
            "<p><span class=\"z\">z</span></p>", "width=\"0.75em\" height=\"0.75em\">z</p>", "letter-spacing"},
        FlatteningCase{"display_none_keeps_nothing_visible", "span.gone {display:none}",
                       "<p>a<span class=\"gone\">hidden</span>b</p>", ">ab</p>", "hidden"},
        FlatteningCase{"important_beats_specificity", "p.w {text-align:left} p {text-align:right !important}",
                       "<p class=\"w\">i</p>", "<p align=\"right\"", "align=\"left\""},
        FlatteningCase{"comments_and_media_blocks_are_skipped",
                       "/* span.c {color:red} */ @media print { span.c {color:blue} }",
                       "<p><span class=\"c\">c</span></p>", ">c</p>", "<font"},
        FlatteningCase{"whitespace_collapses", "", "<p>  a \r\n\t b  </p>", ">a b</p>", ""},
        FlatteningCase{"soft_hyphens_are_dropped", "", "<p>hy&#173;phen</p>", ">hyphen</p>", ""},
        FlatteningCase{"xhtml_named_entities_without_the_dtd", "", "<p>caf&eacute; &mdash; &copy;&amp;&lt;</p>",
                       ">caf\u00e9 \u2014 \u00a9&amp;&lt;</p>", "&eacute;"},
        FlatteningCase{"script_and_style_are_not_text", "", "<p>t<script>var x = 1;</script></p>", ">t</p>", "var x"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pairs sit close to where the step changes for a 12 pt body: 9.5 pt (ratio 0.79) is still 1
// while 10 pt (0.83) is 2, and 13 pt (1.08) is still 3 while 14 pt (1.17) is 4. From 20 pt on the
// result stays 6, even at 40 pt.
TEST(FontSizeStepTest, FollowsTheRatioToTheBodySize)
{
    const std::vector<std::pair<float, int>> cases = {{6, 1},  {9.5f, 1}, {10, 2}, {11, 2}, {12, 3}, {13, 3},
                                                      {14, 4}, {18, 5},   {19, 5}, {20, 6}, {24, 6}, {40, 6}};
    for (const auto& [size, step] : cases)
        EXPECT_EQ(fontSizeStep(size, 12), step) << size << " pt";
}

// The declarations come back weakest first, so a caller that applies them in order ends with the
// winner.
TEST(CssStyleSheetTest, CascadeOrdersBySpecificityThenSourceThenImportance)
{
    CssStyleSheet sheet;
    sheet.parse(
        "p.a{color:red} p{color:green !important} .a{color:blue} p{color:black} p.a.b{color:white} *{color:gray}");
    std::vector<const CssDeclaration*> declarations;
    sheet.collect("p", {"a", "b"}, declarations);
    std::vector<std::string> values;
    for (const CssDeclaration* d : declarations)
        values.push_back(d->value);
    // Traced: * has no specificity (gray), then p (black), .a (blue), p.a (red) and p.a.b (white).
    // The green of a plain p comes last only because it is !important.
    EXPECT_EQ(values, (std::vector<std::string>{"gray", "black", "blue", "red", "white", "green"}));
}

TEST(CssStyleSheetTest, DeclarationsKeepQuotedSemicolons)
{
    // Four things at once: spaces around names and values, a semicolon inside quotes, an empty
    // declaration between two semicolons, and a word without a colon. The last two yield nothing,
    // which leaves two declarations.
    const auto declarations = parseDeclarations(" font-family : \"A;B\" ; COLOR:#FFF;; broken ");
    // Asserted, not expected, because the lines below index into the vector.
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[0].property, "font-family");
    EXPECT_EQ(declarations[0].value, "\"A;B\"");
    // Property names come back in lower case, whatever the sheet wrote.
    EXPECT_EQ(declarations[1].property, "color");
}

} // namespace
