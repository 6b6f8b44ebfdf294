// SPDX-License-Identifier: AGPL-3.0-or-later
// The cover picture: grey for a page without colour, and small enough for a
// page of text not to outweigh the book.
#include "engine/CoverPicture.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{

struct Cover {
    std::size_t bytes = 0;
    int components = 0;
};

Cover CoverOf(const std::string& path)
{
    const Context ctx = NewContext();
    engine::Document document(ctx.get());
    EXPECT_TRUE(engine::Guarded(ctx.get(), [&] { document.reset(fz_open_document(ctx.get(), path.c_str())); }));
    std::vector<unsigned char> jpeg;
    std::string error;
    EXPECT_TRUE(engine::DrawCover(ctx.get(), document.get(), jpeg, &error)) << error;
    Cover cover{jpeg.size(), 0};
    engine::Guarded(ctx.get(), [&] {
        fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx.get(), jpeg.data(), jpeg.size());
        fz_image* image = nullptr;
        fz_try(ctx.get()) image = fz_new_image_from_buffer(ctx.get(), buffer);
        fz_always(ctx.get()) fz_drop_buffer(ctx.get(), buffer);
        fz_catch(ctx.get()) fz_rethrow(ctx.get());
        cover.components = image->n;
        fz_drop_image(ctx.get(), image);
    });
    return cover;
}

} // namespace

TEST(CoverPicture, APageOfTextGivesASmallGreyCoverAndColourStays)
{
    TemporaryFolder folder;
    fixtures::PdfBuilder text;
    text.AddPage().Text(72, 60, "A Title Set Large", {.size = 30});
    // A page of a paper: 50 lines of 10-point text.
    for (int line = 0; line < 50; ++line)
        text.Text(72, 100 + 12.5f * line, "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod",
                  {.size = 10});
    text.Save(folder / "text.pdf");
    fixtures::PdfBuilder picture;
    const int red = picture.AddImage(fixtures::ImageSpec{60, 40, fixtures::Color::Rgb(0.8f, 0.1f, 0.1f)});
    picture.AddPage().Text(72, 60, "Red").DrawImage(red, fixtures::Box{72, 100, 540, 412});
    picture.Save(folder / "picture.pdf");

    const Cover textCover = CoverOf(folder / "text.pdf");
    EXPECT_EQ(textCover.components, 1);
    EXPECT_LE(textCover.bytes, 100u * 1024);
    EXPECT_EQ(CoverOf(folder / "picture.pdf").components, 3);
}
