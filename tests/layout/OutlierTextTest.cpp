// SPDX-License-Identifier: AGPL-3.0-or-later
// The reflow layout on pages that would make it spend without measure: text
// far off the page, giant fonts, and tens of thousands of scattered glyphs.
// Each must come out as a book of the page's own text.
#include "tests/layout/PageBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using namespace layout_test;

TEST(OutlierText, TextFarOffThePageIsLeftOut)
{
    Styles styles;
    PageBuilder page;
    page.Line(72, 120, U"The page's own text.", styles.body)
        .Line(100'000'000, 132, U"Far away.", styles.body)
        .Line(-50'000'000, 144, U"Far the other way.", styles.body);
    EXPECT_EQ(LayOut({page}), "[1]\n<p>The page's own text.</p>\n");
}

TEST(OutlierText, GiantFontStaysWithinThePage)
{
    Styles styles;
    TextStyle giant;
    giant.size = 99'999'999;
    giant.fontName = "Times-Roman";
    const TextStyle* huge = styles.sheet.Add(giant);
    PageBuilder page;
    page.Line(72, 120, U"Small text first.", styles.body).Line(72, 400, U"Big", huge);
    const std::string book = LayOut({page});
    EXPECT_NE(book.find("Small text first."), std::string::npos) << book;
    EXPECT_NE(book.find("B"), std::string::npos) << book;
}

TEST(OutlierText, ScatteredGlyphsAreAllRead)
{
    // 80,000 single glyphs scattered over one page, each its own piece.
    Styles styles;
    PageBuilder page;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, 600), y(10, 780);
    constexpr int Glyphs = 80'000;
    for (int i = 0; i < Glyphs; ++i)
        page.Glyph(x(random), y(random), U'q', styles.body);
    const std::string book = LayOut({page});
    EXPECT_EQ(static_cast<int>(std::count(book.begin(), book.end(), 'q')), Glyphs);
}

} // namespace
