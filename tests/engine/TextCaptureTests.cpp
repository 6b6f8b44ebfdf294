// SPDX-License-Identifier: AGPL-3.0-or-later
// Text capture: styles by font, exact size, writing mode and colour, with
// colours converted exactly from every colour space.
#include "engine/StyleIndex.h"
#include "engine/TextCapture.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

using fixtures::Color;
using fixtures::PdfBuilder;
using fixtures::TextMode;
using fixtures::TextOptions;

namespace
{

// The first page of a document, its text captured into a fresh sheet.
struct CapturedText {
    // Runs the whole path once: the built document is saved, page 0 is loaded from the file, and
    // its text is captured through a new index into a new sheet. A failed capture is reported with
    // EXPECT, because googletest's fatal assertions need a function returning void and cannot
    // stand in a constructor. The test body therefore runs on after a failure, which is why the
    // tests assert counts before they index.
    explicit CapturedText(const PdfBuilder& builder)
    {
        builder.Save(folder / "page.pdf");
        page = std::make_unique<LoadedPage>(folder / "page.pdf", 0);
        sheet = std::make_unique<TextSheet>();
        styles = std::make_unique<engine::StyleIndex>(page->Context(), *sheet);
        std::string error;
        ok = engine::CaptureText(page->Context(), page->List(), page->Bounds(), *styles, text, &error);
        EXPECT_TRUE(ok) << error;
    }

    // The spans in extraction order, each as its characters.
    std::vector<std::pair<std::string, const TextStyle*>> Spans() const
    {
        // Blocks and lines are flattened away, so a test can count spans or compare them without
        // knowing how the page was divided. The style pointers are the ones captured into the
        // page, so they can be compared by address with those the sheet owns, for as long as this
        // object lives.
        std::vector<std::pair<std::string, const TextStyle*>> spans;
        for (const TextBlock& block : text.blocks)
            for (const TextLine& line : block.lines)
                for (const TextSpan& span : line.spans) {
                    // Each character is cut down to one byte, which is exact for the plain ASCII
                    // words these tests write and would garble anything above that.
                    std::string chars;
                    for (const TextChar& ch : span.chars)
                        chars += static_cast<char>(ch.c);
                    spans.emplace_back(chars, span.style);
                }
        return spans;
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes last, after the
    // page loaded from a file inside it. The sheet likewise stands before the index, which was
    // built on a reference to it.
    TemporaryFolder folder;
    std::unique_ptr<LoadedPage> page; // outlives the index, which drops fonts in its context
    std::unique_ptr<TextSheet> sheet;
    std::unique_ptr<engine::StyleIndex> styles;
    TextPage text;
    bool ok = false;
};

// Only font, size and colour are set here. Tests that need a rotation or another text mode change
// the returned options afterwards, so those two keep their defaults in every other case.
TextOptions Style(Color color, float size = 12, const std::string& font = "Helvetica")
{
    TextOptions options;
    options.font = font;
    options.size = size;
    options.color = color;
    return options;
}

struct ColourCase {
    const char* name;
    Color given;
    // Red, green and blue from 0 to 1, whatever colour space the given colour is in.
    float expected[3];
};

class TextColour : public testing::TestWithParam<ColourCase>
{
};

} // namespace

// Each case writes one word in one colour, so exactly one style may come out. The size is asserted
// first since element 0 would not exist in an empty sheet. EXPECT_FLOAT_EQ allows only a few units
// in the last place, so a trip through eight bits would show: grey 0.5 would come back as 127/255
// or 128/255, about 0.498 or 0.502.
TEST_P(TextColour, IsConvertedToExactRgb)
{
    const ColourCase& c = GetParam();
    CapturedText captured(PdfBuilder().AddPage().Text(72, 72, "Coloured", Style(c.given)));
    ASSERT_EQ(captured.sheet->Styles().size(), 1u);
    const TextStyle& style = *captured.sheet->Styles()[0];
    EXPECT_FLOAT_EQ(style.color[0], c.expected[0]);
    EXPECT_FLOAT_EQ(style.color[1], c.expected[1]);
    EXPECT_FLOAT_EQ(style.color[2], c.expected[2]);
}

INSTANTIATE_TEST_SUITE_P(
    ColourSpaces, TextColour,
    testing::Values(ColourCase{"GreyHalf", Color::Gray(0.5f), {0.5f, 0.5f, 0.5f}},
                    ColourCase{"CmykBlack", Color::Cmyk(0, 0, 0, 1), {0, 0, 0}},
                    ColourCase{"RgbRed", Color::Rgb(1, 0, 0), {1, 0, 0}},
                    ColourCase{"RgbBetweenEightBitSteps", Color::Rgb(0.2f, 0.4f, 0.6f), {0.2f, 0.4f, 0.6f}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

// Styles are numbered in order of first use: the first text makes style 0, the red one style 1,
// and the third finds style 0 again, so three texts leave two styles.
TEST(TextStyles, BlackAndRedTextInOneFontAreTwoStylesAndTwoSpans)
{
    CapturedText captured(PdfBuilder()
                              .AddPage()
                              .Text(72, 72, "Black", Style(Color::Gray(0)))
                              .Text(110, 72, "Red", Style(Color::Rgb(1, 0, 0)))
                              .Text(72, 120, "Black again", Style(Color::Gray(0))));
    const auto& styles = captured.sheet->Styles();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0]->id, 0);
    EXPECT_EQ(styles[1]->id, 1);
    EXPECT_EQ(styles[0]->color[0], 0.0f);
    EXPECT_EQ(styles[1]->color[0], 1.0f);

    // The checks in the loop apply only to spans that exist, so a capture that lost the red word
    // would pass them all. This flag makes that a failure.
    bool sawRed = false;
    for (const auto& [chars, style] : captured.Spans()) {
        if (chars.find("Red") != std::string::npos) {
            sawRed = true;
            EXPECT_EQ(style, styles[1].get());
            // Both words stand on the baseline at 72 and may well share a line, so only the change
            // of style keeps them in separate spans.
            EXPECT_EQ(chars.find("Black"), std::string::npos) << "a span ends where the style changes";
        } else if (chars.find("Black") != std::string::npos) {
            EXPECT_EQ(style, styles[0].get());
        }
    }
    EXPECT_TRUE(sawRed);
}

// Near 10, neighbouring floats lie about a millionth apart, so 10.0001 is a different value and
// must make a second style, while the third text, at 10 again, must find the first. The two sizes
// are compared with EXPECT_NE, because the point is exact inequality and not closeness.
TEST(TextStyles, SizesMustBeExactlyEqualToShareAStyle)
{
    CapturedText captured(PdfBuilder()
                              .AddPage()
                              .Text(72, 72, "ten", Style(Color::Gray(0), 10))
                              .Text(72, 120, "ten and a bit", Style(Color::Gray(0), 10.0001f))
                              .Text(72, 170, "ten again", Style(Color::Gray(0), 10)));
    ASSERT_EQ(captured.sheet->Styles().size(), 2u);
    EXPECT_FLOAT_EQ(captured.sheet->Styles()[0]->size, 10);
    EXPECT_NE(captured.sheet->Styles()[0]->size, captured.sheet->Styles()[1]->size);
}

// Direction is no part of what tells styles apart: the turned text must come out at the same size
// as the upright one and find its style, though it still forms a span of its own.
TEST(TextStyles, RotatedTextSharesTheStyleOfUprightText)
{
    TextOptions rotated = Style(Color::Gray(0));
    rotated.rotation = 90;
    CapturedText captured(
        PdfBuilder().AddPage().Text(72, 72, "upright", Style(Color::Gray(0))).Text(300, 400, "turned", rotated));
    EXPECT_EQ(captured.sheet->Styles().size(), 1u);
    EXPECT_EQ(captured.Spans().size(), 2u);
}

// The names are searched for a part and not compared whole, so the test holds even if the font
// reports a longer name than the one asked for.
TEST(TextStyles, DifferentFontsAreDifferentStylesNamedAfterTheirFont)
{
    CapturedText captured(PdfBuilder()
                              .AddPage()
                              .Text(72, 72, "sans", Style(Color::Gray(0), 12, "Helvetica"))
                              .Text(72, 120, "serif", Style(Color::Gray(0), 12, "Times-Bold")));
    const auto& styles = captured.sheet->Styles();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_NE(styles[0]->fontName, styles[1]->fontName);
    EXPECT_NE(styles[0]->fontName.find("Helvetica"), std::string::npos);
    EXPECT_NE(styles[1]->fontName.find("Times"), std::string::npos);
}

TEST(TextStyles, InvisibleAndClippingTextIsCapturedInBlackAndStrokedTextInItsStrokeColour)
{
    // The three sizes, 12, 14 and 16, keep the texts in separate styles. The first two are both
    // expected in black, so at one size they would share a style. The colours given to them are
    // blue and green, so a black result cannot simply be the colour that was set.
    TextOptions invisible = Style(Color::Rgb(0, 0, 1), 12);
    invisible.mode = TextMode::Invisible;
    TextOptions clipping = Style(Color::Rgb(0, 1, 0), 14);
    clipping.mode = TextMode::Clip;
    TextOptions stroked = Style(Color::Rgb(1, 0, 0), 16);
    stroked.mode = TextMode::Stroke;
    CapturedText captured(PdfBuilder()
                              .AddPage()
                              .Text(72, 72, "hidden", invisible)
                              .Text(72, 200, "clipping", clipping)
                              .Text(72, 400, "outlined", stroked));

    // Keyed by the whole text of a span, so a word that was split or joined to another would be
    // missing from the map.
    std::map<std::string, const TextStyle*> byText;
    for (const auto& [chars, style] : captured.Spans())
        byText[chars] = style;
    // These must come before the lookups below: operator[] on a missing key would insert a null
    // style, which would then be dereferenced.
    ASSERT_TRUE(byText.count("hidden"));
    ASSERT_TRUE(byText.count("clipping"));
    ASSERT_TRUE(byText.count("outlined"));
    for (const char* black : {"hidden", "clipping"})
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(byText[black]->color[i], 0.0f) << black;
    EXPECT_EQ(byText["outlined"]->color[0], 1.0f);
    EXPECT_EQ(byText["outlined"]->color[1], 0.0f);
}

// The second text starts at 400, 600 on a page of 200 by 200, wholly outside it. It must be
// captured without stretching the page box, whose right edge stays at 200.
TEST(TextStyles, TextOffThePageIsCapturedToo)
{
    CapturedText captured(PdfBuilder().AddPage(200, 200).Text(72, 72, "inside").Text(400, 600, "outside"));
    std::vector<std::string> texts;
    for (const auto& span : captured.Spans())
        texts.push_back(span.first);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "outside"), texts.end());
    EXPECT_FLOAT_EQ(captured.text.pageBox.x1, 200);
}

// The letter is placed with its baseline at 200 and its left edge near 100. With y growing
// downwards its top lies above the baseline and so has the smaller y, and its bottom lies within 6
// units of 200.
TEST(TextStyles, CharactersCarryTheirBoxesInPageSpace)
{
    CapturedText captured(PdfBuilder().AddPage().Text(100, 200, "H", Style(Color::Gray(0), 20)));
    ASSERT_EQ(captured.Spans().size(), 1u);
    const TextChar& ch = captured.text.blocks[0].lines[0].spans[0].chars[0];
    EXPECT_EQ(ch.c, 'H');
    EXPECT_NEAR(ch.box.x0, 100, 1);
    EXPECT_LT(ch.box.y0, 200);
    EXPECT_NEAR(ch.box.y1, 200, 6) << "y grows downwards from the page's top";
}

TEST(TextStyles, TextAfterClipsMasksAndGroupsIsStillCaptured)
{
    PdfBuilder builder;
    // The same image is drawn twice, first clipped to the box from 120 to 180 and then with the
    // other drawing option set, so the last text follows both kinds of drawing.
    const int image = builder.AddImage({});
    builder.AddPage()
        .Text(72, 50, "before")
        .DrawImage(image, {100, 100, 200, 200}, fixtures::DrawOptions{fixtures::Box{120, 120, 180, 180}, false})
        .DrawImage(image, {100, 300, 200, 400}, fixtures::DrawOptions{{}, true})
        .Text(72, 600, "after");
    CapturedText captured(builder);
    std::vector<std::string> texts;
    for (const auto& span : captured.Spans())
        texts.push_back(span.first);
    // Comparing the whole list also checks that the order is kept and that the pictures add no
    // spans of their own.
    EXPECT_EQ(texts, (std::vector<std::string>{"before", "after"}));
}
