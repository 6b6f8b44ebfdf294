// SPDX-License-Identifier: AGPL-3.0-or-later
// Drawings and formulas as pictures: a page captured as the converter does
// (text, pictures, then its drawings and formulas), with the real OEBPS
// writer as the sink, and what is left of its text.
#include "engine/FigurePictures.h"
#include "engine/ImageCapture.h"
#include "engine/StyleIndex.h"
#include "engine/TextCapture.h"
#include "model/InlinePicture.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using fixtures::Box;
using fixtures::PdfBuilder;

namespace
{

constexpr float PageHeight = 792;

// The first page of the document the builder makes, converted up to the
// point where the page sink takes it.
struct ConvertedPage {
    explicit ConvertedPage(const PdfBuilder& builder)
    {
        builder.Save(folder / "page.pdf");
        std::filesystem::create_directories(folder.Path() / "OEBPS");
        LoadedPage page(folder / "page.pdf", 0);
        ConversionOptions options;
        options.OutputFolder = (folder.Path() / "OEBPS").string();
        options.NcxKind = 2;
        CEPubHtmlGenerator generator(options);
        engine::StyleIndex styles(page.Context(), sheet);
        std::string error;
        const fz_rect bounds = page.Bounds();
        EXPECT_TRUE(engine::CaptureText(page.Context(), page.List(), bounds, styles, text, &error)) << error;
        EXPECT_TRUE(engine::CaptureImages(page.Context(), page.List(), fz_irect{0, 0, int(bounds.x1), int(bounds.y1)},
                                          generator, engine::PngEffort::Small, images, &error))
            << error;
        engine::DrawFigurePictures(page.Context(), page.List(), bounds, generator, engine::PngEffort::Small, true, text,
                                   images);
        for (const TextBlock& block : text.blocks)
            for (const TextLine& line : block.lines) {
                std::u32string words;
                for (const TextSpan& span : line.spans)
                    for (const TextChar& ch : span.chars)
                        words += static_cast<char32_t>(ch.c);
                lines.push_back(words);
            }
    }

    bool HasLine(const std::u32string& words) const
    {
        return std::find(lines.begin(), lines.end(), words) != lines.end();
    }

    // The box of the inline picture that opens the line "<picture> number";
    // nothing when no line reads so.
    std::optional<Rect> PictureBeside(const std::u32string& number) const
    {
        for (const TextBlock& block : text.blocks)
            for (const TextLine& line : block.lines) {
                std::u32string words;
                const TextChar* first = nullptr;
                for (const TextSpan& span : line.spans)
                    for (const TextChar& ch : span.chars) {
                        first = first ? first : &ch;
                        words += static_cast<char32_t>(ch.c);
                    }
                if (first && folvara::model::IsInlinePicture(static_cast<char32_t>(first->c)) &&
                    words.substr(1) == U" " + number)
                    return first->box;
            }
        return std::nullopt;
    }

    TemporaryFolder folder;
    TextSheet sheet;
    TextPage text;
    std::vector<PageImage> images;
    std::vector<std::u32string> lines; // what is left of the text, line by line
};

// A labelled drawing between two paragraphs: a circle, an arrow and three
// labels, with its caption below.
PdfBuilder DrawingWithLabels()
{
    PdfBuilder builder;
    builder.AddPage()
        .Text(72, 100, "The text before the drawing runs across the page as text does.")
        .StrokeCircle(250, 220, 50)
        .StrokeLine(300, 220, 420, 180)
        .Text(240, 224, "A")
        .Text(425, 178, "B")
        .Text(200, 290, "radius r")
        .Text(72, 320, "Figure 1: A circle and an arrow.")
        .Text(72, 360, "The text after the drawing goes on as text.");
    return builder;
}

} // namespace

TEST(Drawings, ADrawingWithLabelsIsOnePictureAndItsLabelsLeaveTheText)
{
    const ConvertedPage page(DrawingWithLabels());
    ASSERT_EQ(page.images.size(), 1u);
    const Rect& box = page.images.front().box;
    // Where it stood: the circle, the arrow and every label, above the caption.
    EXPECT_LE(box.x0, 200);
    EXPECT_GE(box.x1, 430);
    EXPECT_LE(box.y0, 170);
    EXPECT_GE(box.y1, 290);
    EXPECT_LT(box.y1, 310);
    EXPECT_EQ(page.lines, (std::vector<std::u32string>{
                              U"The text before the drawing runs across the page as text does.",
                              U"Figure 1: A circle and an arrow.", U"The text after the drawing goes on as text."}));
    EXPECT_TRUE(std::filesystem::exists(page.folder.Path() / "OEBPS" / "image-1.png"));
}

// Lines that are no drawing: each case's page keeps all its text and gets
// no picture.
struct NoDrawingCase {
    const char* name;
    std::function<void(PdfBuilder&)> draw;
};

class NoDrawing : public testing::TestWithParam<NoDrawingCase>
{
};

TEST_P(NoDrawing, KeepsTheTextAndMakesNoPicture)
{
    PdfBuilder builder;
    builder.AddPage().Text(72, 100, "A heading").Text(72, 140, "Body text under the heading, long enough to count.");
    GetParam().draw(builder);
    const ConvertedPage page(builder);
    EXPECT_TRUE(page.images.empty());
    EXPECT_TRUE(page.HasLine(U"A heading"));
    EXPECT_TRUE(page.HasLine(U"Body text under the heading, long enough to count."));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NoDrawing,
    testing::Values(NoDrawingCase{"rule_under_heading", [](PdfBuilder& b) { b.StrokeLine(72, 106, 540, 106, 0.8f); }},
                    NoDrawingCase{"underline", [](PdfBuilder& b) { b.StrokeLine(72, 102, 130, 102, 0.5f); }},
                    NoDrawingCase{"page_frame",
                                  [](PdfBuilder& b) {
                                      b.StrokeLine(36, 36, 576, 36).StrokeLine(576, 36, 576, 756);
                                      b.StrokeLine(576, 756, 36, 756).StrokeLine(36, 756, 36, 36);
                                  }},
                    NoDrawingCase{"table_grid",
                                  [](PdfBuilder& b) {
                                      for (float y : {86.0f, 110.0f, 150.0f})
                                          b.StrokeLine(66, y, 420, y);
                                      for (float x : {66.0f, 420.0f})
                                          b.StrokeLine(x, 86, x, 150);
                                  }},
                    NoDrawingCase{"shaded_box_behind_text",
                                  [](PdfBuilder& b) {
                                      b.FillBox(Box{66, 84, 450, 150}, fixtures::Color::Gray(0.9f));
                                  }}),
    [](const testing::TestParamInfo<NoDrawingCase>& info) { return std::string(info.param.name); });

// A numbered display formula becomes a picture inside its number's line,
// right before the number, which stays text; one without a number is a
// picture of its own between the paragraphs.
TEST(Formulas, ANumberedFormulaStandsBeforeItsNumberAndAnotherIsAPictureOfItsOwn)
{
    PdfBuilder tex;
    tex.AddPage()
        .Text(72, 100, "The text before the formula is set in an ordinary font.")
        .Type3Glyphs(260, 140, 3)
        .Text(520, 140, "(3)")
        .Text(72, 180, "The text after the formula is set in an ordinary font.")
        .Type3Glyphs(260, 220, 3)
        .Text(72, 260, "The text after the second formula closes the page.");
    const ConvertedPage page(tex);
    const std::optional<Rect> numbered = page.PictureBeside(U"(3)");
    ASSERT_TRUE(numbered);
    // As wide as the three glyphs, and just left of the number.
    EXPECT_GE(numbered->x1 - numbered->x0, 36);
    EXPECT_LT(numbered->x1, 520);
    ASSERT_EQ(page.images.size(), 1u);
    EXPECT_LE(page.images.front().box.y0, 210);
    EXPECT_GE(page.images.front().box.y1, 220);
    EXPECT_TRUE(page.HasLine(U"The text before the formula is set in an ordinary font."));
    EXPECT_TRUE(page.HasLine(U"The text after the formula is set in an ordinary font."));
    EXPECT_TRUE(page.HasLine(U"The text after the second formula closes the page."));
}

// On a page of two columns, the next column's text stands in the formula's
// row: the formula still stands apart in its own column, and its number
// is found though that text follows it.
TEST(Formulas, AFormulaInOneOfTwoColumnsIsAPicture)
{
    const fixtures::TextOptions small{.size = 9};
    PdfBuilder tex;
    tex.AddPage();
    for (int row = 0; row < 12; ++row) {
        const float y = 100 + 12 * static_cast<float>(row);
        if (row != 5)
            tex.Text(50, y, "The left column runs on in its own narrow measure.", small);
        tex.Text(310, y, "The right column runs beside it on the same rows.", small);
    }
    tex.Type3Glyphs(150, 160, 3).Text(275, 160, "(4)", small);
    const ConvertedPage converted(tex);
    const std::optional<Rect> formula = converted.PictureBeside(U"(4)");
    ASSERT_TRUE(formula);
    EXPECT_LT(formula->x1, 275);
    EXPECT_TRUE(converted.HasLine(U"The right column runs beside it on the same rows."));
}

TEST(Formulas, GlyphsWithoutUnicodeInsideALineBecomeOneInlinePicture)
{
    PdfBuilder builder;
    builder.AddPage().Text(72, 100, "Before").Type3Glyphs(120, 100, 2).Text(150, 100, "after the symbols.");
    const ConvertedPage page(builder);
    EXPECT_TRUE(page.images.empty()); // inline: no block picture
    std::u32string all;
    for (const std::u32string& line : page.lines)
        all += line;
    ASSERT_EQ(std::count_if(all.begin(), all.end(), folvara::model::IsInlinePicture), 1);
    EXPECT_EQ(all.find(U'\uFFFD'), std::u32string::npos);
    EXPECT_NE(all.find(U"Before"), std::u32string::npos);
    EXPECT_NE(all.find(U"after the symbols."), std::u32string::npos);
    const char32_t picture = *std::find_if(all.begin(), all.end(), folvara::model::IsInlinePicture);
    EXPECT_TRUE(
        std::filesystem::exists(page.folder.Path() / "OEBPS" /
                                ("image-" + std::to_string(folvara::model::InlinePictureNumber(picture)) + ".png")));
}

// A formula as groff's eqn sets it: variables in an italic text font, signs
// in the roman one, a fraction of two stacked lines under a rule, and its
// number at the right. A line of code and a measurement in the prose use
// the same signs and stay text.
TEST(Formulas, AFormulaSetInTextFontsIsAPictureAndCodeStaysText)
{
    const fixtures::TextOptions italic{.font = "Times-Italic"};
    const fixtures::TextOptions roman{.font = "Times-Roman"};
    PdfBuilder builder;
    builder.AddPage()
        .Text(72, 100, "The text before the formula is set in an ordinary font.", roman)
        .Text(250, 150, "x", italic)
        .Text(260, 150, "=", roman)
        .Text(280, 142, "a", italic)
        .Text(290, 142, "\xB1", roman)
        .Text(300, 142, "b", italic)
        .StrokeLine(278, 146, 306, 146, 0.5f)
        .Text(288, 158, "2", roman)
        .Text(294, 158, "c", italic)
        .Text(520, 150, "(1)", roman)
        .Text(72, 200, "x = a + b;", {.font = "Courier"})
        .Text(72, 230, "The flow was 12 \xB1 2 litres a second at the upper weir.", roman);
    const ConvertedPage page(builder);
    const std::optional<Rect> formula = page.PictureBeside(U"(1)");
    ASSERT_TRUE(formula);
    EXPECT_GE(formula->x1 - formula->x0, 306 - 250); // from "x" to the fraction's end
    EXPECT_TRUE(page.HasLine(U"The text before the formula is set in an ordinary font."));
    EXPECT_TRUE(page.HasLine(U"x = a + b;"));
    EXPECT_TRUE(page.HasLine(U"The flow was 12 \u00B1 2 litres a second at the upper weir."));
}

// A glyph without meaning that reaches far above and below its line (a big
// bracket) is drawn whole: its inline picture holds all its ink.
TEST(Formulas, ATallGlyphInsideALineIsDrawnWhole)
{
    constexpr float Size = 12, Baseline = 200;
    PdfBuilder builder;
    builder.AddPage()
        .Text(72, Baseline, "Before", {.size = Size})
        .Type3TallGlyph(120, Baseline, Size)
        .Text(140, Baseline, "after the bracket.", {.size = Size});
    const ConvertedPage page(builder);
    std::filesystem::path file;
    for (const std::u32string& line : page.lines)
        for (const char32_t c : line)
            if (folvara::model::IsInlinePicture(c))
                file = page.folder.Path() / "OEBPS" /
                       ("image-" + std::to_string(folvara::model::InlinePictureNumber(c)) + ".png");
    // The height stands in the PNG header, four bytes at offset 20.
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << file;
    const std::uint32_t height =
        (std::uint32_t(header[20]) << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
    // The bar is 3.2 ems tall; a line's band (1.5 ems) would cut it.
    const float pixelsPerUnit = folvara::model::InlinePicturePixelsPerEm / Size;
    EXPECT_GE(float(height) + 1, 3.2f * Size * pixelsPerUnit);
}

// A logo drawn as outlines (its letters filled paths, a row of small
// curves) over a page of real text: the logo alone is a picture, the text
// stays text.
TEST(Drawings, AnOutlinedLogoOverAPageOfTextIsASmallPictureAndTheTextStays)
{
    PdfBuilder builder;
    auto& page = builder.AddPage();
    for (int letter = 0; letter < 8; ++letter)
        page.StrokeCircle(80 + 12 * letter, 60, 5);
    std::vector<std::u32string> lines;
    for (int row = 0; row < 20; ++row) {
        const std::string line = "Line " + std::to_string(row) + " of the body text runs across the page as text.";
        page.Text(72, 100 + 16 * row, line);
        lines.push_back(std::u32string(line.begin(), line.end()));
    }
    const ConvertedPage converted(builder);
    ASSERT_EQ(converted.images.size(), 1u);
    const Rect& logo = converted.images.front().box;
    EXPECT_LT(logo.y1, 90);
    EXPECT_LT(logo.x1 - logo.x0, 200);
    for (const std::u32string& line : lines)
        EXPECT_TRUE(converted.HasLine(line));
}
