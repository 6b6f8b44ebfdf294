// SPDX-License-Identifier: AGPL-3.0-or-later
// Style identity: one style per font object, exact size, writing mode and
// colour, found again by hash; what a new style learns from its font.
#include "engine/StyleIndex.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

// Base-14 fonts of a context of their own, dropped after the index.
class StyleIndexTest : public ::testing::Test
{
  protected:
    fz_font* Font(const char* name)
    {
        fz_font* font = nullptr;
        EXPECT_TRUE(engine::Guarded(ctx_.get(), [&] { font = fz_new_base14_font(ctx_.get(), name); }));
        fonts_.push_back(font);
        return font;
    }

    void TearDown() override
    {
        index_.reset();
        for (fz_font* font : fonts_)
            fz_drop_font(ctx_.get(), font);
    }

    Context ctx_ = NewContext();
    TextSheet sheet_;
    std::unique_ptr<engine::StyleIndex> index_ = std::make_unique<engine::StyleIndex>(ctx_.get(), sheet_);
    std::vector<fz_font*> fonts_;
};

TEST_F(StyleIndexTest, EachDifferenceMakesANewStyleAndEqualValuesFindTheSameOne)
{
    fz_font* helvetica = Font("Helvetica");
    fz_font* times = Font("Times-Roman");
    const float black[3] = {0, 0, 0};
    const float negativeZero[3] = {-0.0f, 0, -0.0f};
    const float red[3] = {1, 0, 0};

    const TextStyle* first = index_->Lookup(helvetica, 12, 0, black);
    EXPECT_EQ(first->id, 0);
    const TextStyle* others[] = {
        index_->Lookup(times, 12, 0, black),
        index_->Lookup(helvetica, 12.0001f, 0, black),
        index_->Lookup(helvetica, 12, 1, black),
        index_->Lookup(helvetica, 12, 0, red),
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(others[i]->id, i + 1);
    // -0 equals 0, so it must find the same style despite its other bits.
    EXPECT_EQ(index_->Lookup(helvetica, 12, 0, negativeZero), first);
    EXPECT_EQ(index_->Lookup(helvetica, 12, 0, red), others[3]);
    EXPECT_EQ(sheet_.Styles().size(), 5u);
}

TEST_F(StyleIndexTest, ManyColoursAreEachFoundAgain)
{
    fz_font* helvetica = Font("Helvetica");
    std::vector<const TextStyle*> made;
    for (int i = 0; i < 5000; ++i) {
        const float colour[3] = {static_cast<float>(i % 100) / 100, static_cast<float>(i / 100) / 100, 0.5f};
        made.push_back(index_->Lookup(helvetica, 10, 0, colour));
    }
    for (int i = 0; i < 5000; ++i) {
        const float colour[3] = {static_cast<float>(i % 100) / 100, static_cast<float>(i / 100) / 100, 0.5f};
        ASSERT_EQ(index_->Lookup(helvetica, 10, 0, colour), made[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(sheet_.Styles().size(), 5000u);
}

TEST_F(StyleIndexTest, ANewStyleCarriesItsFontsNameFacesAndFamily)
{
    const struct {
        const char* font;
        FontFamily family;
        bool bold, italic;
    } cases[] = {
        {"Helvetica", FontFamily::SansSerif, false, false},
        {"Times-BoldItalic", FontFamily::Serif, true, true},
        {"Courier-Bold", FontFamily::Monospace, true, false},
    };
    const float black[3] = {0, 0, 0};
    for (const auto& c : cases) {
        const TextStyle* style = index_->Lookup(Font(c.font), 9, 0, black);
        EXPECT_FALSE(style->fontName.empty()) << c.font;
        EXPECT_EQ(style->family, c.family) << c.font;
        EXPECT_TRUE(style->hasFace) << c.font;
        EXPECT_EQ(style->faceBold, c.bold) << c.font;
        EXPECT_EQ(style->faceItalic, c.italic) << c.font;
    }
}

TEST_F(StyleIndexTest, AFaceSetOnOneAdvanceIsMonospaceThoughNothingSaysSo)
{
    // An embedded typewriter face whose flags and header leave out that
    // it is one (as many Type 1 faces in TeX's PDFs do); a proportional
    // face stays what it is.
    fz_font* typewriter = Font("Courier");
    fz_font_flags(typewriter)->is_mono = 0;
    static_cast<FT_Face>(fz_font_ft_face(ctx_.get(), typewriter))->face_flags &= ~FT_FACE_FLAG_FIXED_WIDTH;
    const float black[3] = {0, 0, 0};
    EXPECT_EQ(index_->Lookup(typewriter, 10, 0, black)->family, FontFamily::Monospace);
    EXPECT_EQ(index_->Lookup(Font("Times-Roman"), 10, 0, black)->family, FontFamily::Serif);
}

} // namespace
