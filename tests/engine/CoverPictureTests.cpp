// SPDX-License-Identifier: AGPL-3.0-or-later
// The cover picture: grey for a page without colour, and small enough for a
// page of text not to outweigh the book.
#include "engine/CoverBeside.h"
#include "engine/CoverPicture.h"
#include "engine/DocumentConverter.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{

// What the tests compare of a cover: the size of the JPEG and its colour components, 1 for grey
// and 3 for RGB.
struct Cover {
    std::size_t bytes = 0;
    int components = 0;
};

// Draws the cover of the file at path, then has MuPDF read the JPEG back, so the components are
// those of the finished picture and not of the pixmap it was made from.
Cover CoverOf(const std::string& path)
{
    const Context ctx = NewContext();
    engine::Document document(ctx.get());
    EXPECT_TRUE(engine::Guarded(ctx.get(), [&] { document.reset(fz_open_document(ctx.get(), path.c_str())); }));
    std::vector<unsigned char> jpeg;
    std::string error;
    EXPECT_TRUE(engine::DrawCover(ctx.get(), document.get(), jpeg, &error)) << error;
    // Components start at 0, so if reading back fails, the comparison with 1 or 3 fails too.
    Cover cover{jpeg.size(), 0};
    engine::Guarded(ctx.get(), [&] {
        // The inner try exists to drop the buffer whether or not the image can be made; the
        // rethrow then passes the exception on to Guarded, and image->n is never read through a
        // null pointer.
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
    // Black text beside a red picture: the colour on part of the page must be enough to keep all
    // three components.
    picture.AddPage().Text(72, 60, "Red").DrawImage(red, fixtures::Box{72, 100, 540, 412});
    picture.Save(folder / "picture.pdf");

    const Cover textCover = CoverOf(folder / "text.pdf");
    EXPECT_EQ(textCover.components, 1);
    EXPECT_LE(textCover.bytes, 100u * 1024);
    EXPECT_EQ(CoverOf(folder / "picture.pdf").components, 3);
}

// Drawn beside the pages with a context and a document of its own, or from
// the engine's own document (a document that needed a password), the cover
// is the picture DrawCover makes.
TEST(CoverPicture, DrawnBesideThePagesItIsTheSamePicture)
{
    TemporaryFolder folder;
    fixtures::PdfBuilder pdf;
    pdf.AddPage().Text(72, 60, "A Title Set Large", {.size = 30}).Text(72, 120, "and a line of text");
    pdf.Save(folder / "book.pdf");
    const std::string path = folder / "book.pdf";

    const Context ctx = NewContext();
    engine::Document document(ctx.get());
    engine::Stream file(ctx.get());
    std::string error;
    ASSERT_TRUE(OpenDocument(ctx.get(), path, ".pdf", document, file, &error)) << error;
    // The reference picture, drawn directly. The comparison below is byte for byte, so both ways
    // must use the same size, colour choice and JPEG settings.
    std::vector<unsigned char> direct;
    ASSERT_TRUE(engine::DrawCover(ctx.get(), document.get(), direct, &error)) << error;

    // With true the cover is drawn from a second opening of path, with false from the document
    // passed in. Each pass makes a new CoverBeside and takes its result once.
    for (const bool openAgain : {true, false}) {
        engine::CoverBeside beside(ctx.get(), document.get(), path, ".pdf", openAgain);
        const engine::CoverBeside::Result result = beside.Take();
        EXPECT_FALSE(result.tooLarge);
        EXPECT_EQ(result.jpeg, direct) << "opened again: " << openAgain << ", " << result.why;
    }
}

TEST(CoverPicture, ADocumentGoneBeforeTheSecondOpeningGivesNoCoverAndAReason)
{
    const Context ctx = NewContext();
    // No document is passed, so the path is the only source, and it cannot be opened. Take must
    // still return, with an empty picture and the reason in why.
    engine::CoverBeside beside(ctx.get(), nullptr, "/nonexistent/book.pdf", ".pdf", true);
    const engine::CoverBeside::Result result = beside.Take();
    EXPECT_TRUE(result.jpeg.empty());
    EXPECT_FALSE(result.why.empty());
}
