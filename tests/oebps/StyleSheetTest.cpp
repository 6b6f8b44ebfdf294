// SPDX-License-Identifier: AGPL-3.0-or-later
// "styles.css": the fixed rules, one rule per style in descending id order,
// and what each Ignore flag drops.
#include "oebps/HTMLGenerator.h"
#include "oebps/StyleSheetWriter.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace oebps_test;

// Checks the text of styles.css at two levels. The table from Cases runs through
// CStyleSheetWriter::StyleRule, one style and one set of flags at a time, without writing a file;
// the StyleSheetTest tests let a CHTMLGenerator write the whole file and read it back. Style,
// InFamily and WithFace build the styles, the last two by changing a copy, so calls can be nested.
// The expected rules are compared byte for byte, blanks and line ends included.
TextStyle Style(std::int32_t id, std::string fontName, float size, float r = 0, float g = 0, float b = 0)
{
    TextStyle style;
    style.id = id;
    style.fontName = std::move(fontName);
    style.size = size;
    style.color[0] = r, style.color[1] = g, style.color[2] = b;
    return style;
}

// Names the kind of font, which decides the generic family at the end of the font list. Styles
// that do not pass through here are expected to end in sans-serif.
TextStyle InFamily(TextStyle style, FontFamily family)
{
    style.family = family;
    return style;
}

// Sets hasFace along with the two flags, marking them as known. A style can then say "not italic",
// which differs from having no face information at all.
TextStyle WithFace(TextStyle style, bool bold, bool italic)
{
    style.hasFace = true;
    style.faceBold = bold;
    style.faceItalic = italic;
    return style;
}

// Bold and italic by its face, coloured #1f3864, 11 points.
const TextStyle FullStyle = WithFace(Style(4, "Times-Roman", 11, 0.125f, 0.2212f, 0.394f), true, true);

// The name serves twice, as the suffix of the test's name and in failure messages, so it must be
// unique and consist of letters and digits.
struct RuleCase {
    std::string name;
    TextStyle style;
    StyleFlags flags;
    std::string expected;
};

// GoogleTest uses this to print the parameter; without it a failure would show the raw bytes of
// the struct.
std::ostream& operator<<(std::ostream& out, const RuleCase& c)
{
    return out << c.name;
}

// Filled by position, one value for each Ignore flag. With all of them set the rule is still
// written, but with nothing between its braces.
StyleFlags AllFlags()
{
    return StyleFlags{true, true, true, true, true};
}

std::vector<RuleCase> Cases()
{
    // Colour components are cut to whole bytes, not rounded: 0.125 * 255 = 31.875 gives 1f in the
    // first rule. Black text gets no colour at all. Bold and italic come from the face or from the
    // font name, and one of them is enough: "Helvetica-Oblique" is italic although its face says
    // otherwise. The blank after the font family stays when the size is ignored, hence the two
    // blanks in "IgnoreFontSize". The font name loses what stands before its first plus sign,
    // whatever its length: "AB+CD+Name" becomes "CD+Name".
    return {
        {"Full",
         FullStyle,
         {},
         "span.s4 {font-family:\"Times-Roman\", sans-serif; font-size:11pt; "
         "color:#1f3864;font-style:italic;font-weight:bold;}\r\n"},
        {"IgnoreFontFamily", FullStyle, StyleFlags{.ignoreFontFamily = true},
         "span.s4 {font-size:11pt; color:#1f3864;font-style:italic;font-weight:bold;}\r\n"},
        {"IgnoreFontSize", FullStyle, StyleFlags{.ignoreFontSize = true},
         "span.s4 {font-family:\"Times-Roman\", sans-serif;  color:#1f3864;font-style:italic;font-weight:bold;}\r\n"},
        {"IgnoreFontColor", FullStyle, StyleFlags{.ignoreFontColor = true},
         "span.s4 {font-family:\"Times-Roman\", sans-serif; font-size:11pt;font-style:italic;font-weight:bold;}\r\n"},
        {"IgnoreItalic", FullStyle, StyleFlags{.ignoreItalic = true},
         "span.s4 {font-family:\"Times-Roman\", sans-serif; font-size:11pt; color:#1f3864;font-weight:bold;}\r\n"},
        {"IgnoreBold", FullStyle, StyleFlags{.ignoreBold = true},
         "span.s4 {font-family:\"Times-Roman\", sans-serif; font-size:11pt; color:#1f3864;font-style:italic;}\r\n"},
        {"AllFlags", FullStyle, AllFlags(), "span.s4 {}\r\n"},
        {"SizeAndColorIgnoredLeaveTheBlank", Style(0, "Helvetica", 12, 1, 0, 0),
         StyleFlags{.ignoreFontSize = true, .ignoreFontColor = true},
         "span.s0 {font-family:\"Helvetica\", sans-serif; }\r\n"},
        {"SubsetPrefixDroppedBoldByName",
         Style(0, "ABCDEF+Arial-BoldMT", 10.5f),
         {},
         "span.s0 {font-family:\"Arial-BoldMT\", sans-serif; font-size:10.5pt;font-weight:bold;}\r\n"},
        {"OnlyTheFirstPlusCuts",
         Style(1, "AB+CD+Name", 9),
         {},
         "span.s1 {font-family:\"CD+Name\", sans-serif; font-size:9pt;}\r\n"},
        {"OrangeIsDarkened",
         Style(2, "F", 8, 1, 0.5f, 0),
         {},
         "span.s2 {font-family:\"F\", sans-serif; font-size:8pt; color:#ba5d00;}\r\n"},
        {"ObliqueNameIsItalicThoughTheFaceIsNot",
         WithFace(Style(3, "Helvetica-Oblique", 12), false, false),
         {},
         "span.s3 {font-family:\"Helvetica-Oblique\", sans-serif; font-size:12pt;font-style:italic;}\r\n"},
        {"FaceFlagsWithoutNameHints",
         WithFace(Style(3, "F1", 12), true, true),
         {},
         "span.s3 {font-family:\"F1\", sans-serif; font-size:12pt;font-style:italic;font-weight:bold;}\r\n"},
        {"NameTestsAreCaseSensitive",
         Style(3, "F-bold-italic", 12),
         {},
         "span.s3 {font-family:\"F-bold-italic\", sans-serif; font-size:12pt;}\r\n"},
        {"TypewriterFontStaysFixedWidthAndKeepsItsBlanks",
         InFamily(Style(6, "ABCDEF+CMTT10", 10), FontFamily::Monospace),
         {},
         "span.s6 {font-family:\"CMTT10\", monospace; white-space:pre-wrap; font-size:10pt;}\r\n"},
        {"SerifFont",
         InFamily(Style(7, "Times-Roman", 10), FontFamily::Serif),
         {},
         "span.s7 {font-family:\"Times-Roman\", serif; font-size:10pt;}\r\n"},
        // Light grey (#bdbdbd, 1.9:1 on white) is darkened to 4.5:1, hue kept.
        {"LightGreyIsDarkened",
         Style(8, "F", 8, 0.741f, 0.741f, 0.741f),
         {},
         "span.s8 {font-family:\"F\", sans-serif; font-size:8pt; color:#767676;}\r\n"},
        {"WhiteIsDarkened",
         Style(8, "F", 8, 1, 1, 1),
         {},
         "span.s8 {font-family:\"F\", sans-serif; font-size:8pt; color:#767676;}\r\n"},
        {"DarkRedIsKept",
         Style(9, "F", 8, 0.55f, 0, 0),
         {},
         "span.s9 {font-family:\"F\", sans-serif; font-size:8pt; color:#8c0000;}\r\n"},
        {"IgnoreFontColorDropsLightColoursToo", Style(9, "F", 8, 0, 1, 0), StyleFlags{.ignoreFontColor = true},
         "span.s9 {font-family:\"F\", sans-serif; font-size:8pt;}\r\n"},
        {"QuoteAndBackslashCannotBreakTheRule",
         Style(5, "X\"}body{color:red}\\", 12),
         {},
         "span.s5 {font-family:\"X\\\"}body{color:red}\\\\\", sans-serif; font-size:12pt;}\r\n"},
    };
}

class StyleRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(StyleRuleTest, WritesTheRule)
{
    // A new writer for each case, as the flags are given to its constructor.
    EXPECT_EQ(CStyleSheetWriter(GetParam().flags).StyleRule(GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, StyleRuleTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// An empty sheet leaves out the h1,h2,h3 rule too, which a sheet with styles gets right after the
// fixed rules.
TEST(StyleSheetTest, WithoutStylesHoldsOnlyTheFixedRules)
{
    TemporaryFolder folder;
    ConversionOptions options;
    options.OutputFolder = folder.Path().string();
    CHTMLGenerator generator(options);
    generator.WriteStyleSheet(TextSheet{});
    const std::string css = ReadFile(folder / "styles.css");
    EXPECT_EQ(css, FixedStyleRules);
    EXPECT_EQ(generator.WriteError(), "");
}

TEST(StyleSheetTest, RulesComeNewestFirstUnderTheGeneratorsFlags)
{
    TemporaryFolder folder;
    ConversionOptions options;
    options.OutputFolder = folder.Path().string();
    // The first style is red, but its expected rule has no colour. This shows that the generator's
    // option reaches the writer as its flag.
    options.IgnoreFontColor = 1;
    TextSheet sheet;
    // All three are passed with id 0; the sheet numbers them by the order of adding, 0 to 2, and
    // the rules appear from s2 down to s0.
    sheet.Add(Style(0, "Helvetica", 12, 1, 0, 0));
    sheet.Add(Style(0, "Courier", 10));
    sheet.Add(Style(0, "Times-Roman", 9));
    CHTMLGenerator(options).WriteStyleSheet(sheet);
    EXPECT_EQ(ReadFile(folder / "styles.css"),
              std::string(FixedStyleRules) + "h1,h2,h3{font-size:1em;}\r\n"
                                             "span.s2 {font-family:\"Times-Roman\", sans-serif; font-size:9pt;}\r\n"
                                             "span.s1 {font-family:\"Courier\", sans-serif; font-size:10pt;}\r\n"
                                             "span.s0 {font-family:\"Helvetica\", sans-serif; font-size:12pt;}\r\n");
}

// An EPUB's sizes are relative to the body text (the size most characters
// are set in), so the reader's font size setting scales all of them; the
// MOBI builder's package keeps points.
TEST(StyleSheetTest, AnEpubWritesSizesInEmOfTheBodyText)
{
    // Runs the same page through both formats; 0 stands for the MOBI builder's package.
    for (const std::int32_t format : {OutputFormatEpub, 0}) {
        TemporaryFolder folder;
        ConversionOptions options;
        options.OutputFolder = folder.Path().string();
        options.OutputFormat = format;
        TextSheet sheet;
        // Added first, so it gets the id 0 that the search for "span.s0" below relies on.
        const TextStyle* body = sheet.Add(Style(0, "Times-Roman", 10));
        const TextStyle* heading = sheet.Add(Style(0, "Times-Bold", 15));
        const TextStyle* note = sheet.Add(Style(0, "Times-Roman", 7));
        const TextStyle* title = sheet.Add(Style(0, "Times-Bold", 40));
        {
            // The page is written before the style sheet, because the body size is found from the
            // text that has been seen. The 10 point style has 26 characters here, more than the
            // other three together with 18, so 10 points become 1em.
            CHTMLGenerator generator(options);
            TextPage page;
            page.blocks.push_back(Block({Line({72, 10, 300, 50}, {Span(title, U"Title")})}));
            page.blocks.push_back(Block({Line({72, 60, 300, 75}, {Span(heading, U"Heading")})}));
            page.blocks.push_back(Block({Line({72, 100, 500, 110}, {Span(body, U"The body text of the page.")})}));
            page.blocks.push_back(Block({Line({72, 700, 300, 707}, {Span(note, U"A note")})}));
            generator.WritePage(page, {}, 1);
            generator.WriteStyleSheet(sheet);
        }
        const std::string css = ReadFile(folder / "styles.css");
        const bool epub = format == OutputFormatEpub;
        EXPECT_NE(css.find(epub ? "span.s0 {font-family:\"Times-Roman\", sans-serif; font-size:1em;}"
                                : "span.s0 {font-family:\"Times-Roman\", sans-serif; font-size:10pt;}"),
                  std::string::npos)
            << css;
        // Relative to the body's 10 points: 15 / 10 = 1.5 for the heading, and 7 / 10 = 0.7 for
        // the note in the next check. The 40 points of the title would be 4em but are limited to
        // 2em. The limit holds for points as well, where the title gets 20.
        EXPECT_NE(css.find(epub ? "font-size:1.5em;" : "font-size:15pt;"), std::string::npos) << css;
        EXPECT_NE(css.find(epub ? "font-size:0.7em;" : "font-size:7pt;"), std::string::npos) << css;
        // A title set for a wide page is no larger than twice the body text.
        EXPECT_NE(css.find(epub ? "font-size:2em;" : "font-size:20pt;"), std::string::npos) << css;
        // The spans of a heading are not scaled twice, neither in em nor
        // once the MOBI builder has made the points relative.
        EXPECT_NE(css.find("h1,h2,h3{font-size:1em;}"), std::string::npos) << css;
    }
}

} // namespace
