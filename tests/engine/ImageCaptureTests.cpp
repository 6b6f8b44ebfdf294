// SPDX-License-Identifier: AGPL-3.0-or-later
// Picture capture: boxes, numbers, culling, clipping, colour and size of the
// saved pictures, through the real page generator.
#include "base/JpegEncoding.h"
#include "engine/ImageCapture.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

using fixtures::Box;
using fixtures::Color;
using fixtures::DrawOptions;
using fixtures::ImageSpec;
using fixtures::PdfBuilder;

// Rect lives in the global namespace, so its comparison and printer do too.
bool operator==(const Rect& a, const Rect& b)
{
    // Exact comparison of the coordinates is enough here, because the boxes the tests expect are
    // whole numbers, even where the picture was placed at fractions.
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// GoogleTest finds this by the type of its argument. Without it, a failed comparison would show
// the raw bytes of a Rect instead of its corners.
void PrintTo(const Rect& r, std::ostream* out)
{
    *out << "(" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << ")";
}

namespace
{

// The zeros stay when a file can't be read, so a missing or broken picture shows up as a failed
// comparison in the test.
struct SavedPicture {
    int width = 0;
    int height = 0;
    int components = 0; // colour components, alpha not counted
};

// The pictures of the first page of a document, captured into a folder.
struct CapturedPictures {
    // The page, its MuPDF context and the generator end with the constructor. What the tests look
    // at afterwards is the list in images and the files left under folder.
    explicit CapturedPictures(const PdfBuilder& builder)
    {
        builder.Save(folder / "page.pdf");
        // The folder has to be there before the capture: a picture that can't be written is left
        // out of images, and the tests would then find too few.
        std::filesystem::create_directories(folder.Path() / "OEBPS");
        LoadedPage page(folder / "page.pdf", 0);
        ConversionOptions options;
        options.OutputFolder = (folder.Path() / "OEBPS").string();
        options.NcxKind = 2;
        CEPubHtmlGenerator generator(options);
        const fz_rect bounds = page.Bounds();
        // The casts drop fractions, which costs nothing on the whole-numbered page sizes used
        // here, such as 612 x 792.
        const fz_irect area{static_cast<int>(bounds.x0), static_cast<int>(bounds.y0), static_cast<int>(bounds.x1),
                            static_cast<int>(bounds.y1)};
        std::string error;
        EXPECT_TRUE(engine::CaptureImages(page.Context(), page.List(), area, generator, engine::PngEffort::Small,
                                          images, &error))
            << error;
    }

    // The prefix keeps other files in the folder out of the count. The names come sorted as text,
    // so "image-10.png" would stand before "image-2.png"; the tests that compare this list save
    // two pictures at most.
    std::vector<std::string> PictureFiles() const
    {
        std::vector<std::string> pictures;
        for (const std::string& name : FileNames(folder.Path() / "OEBPS"))
            if (name.rfind("image-", 0) == 0)
                pictures.push_back(name);
        return pictures;
    }

    // The number is the one in the file name, given in drawing order, and not the picture's index
    // in images, which is in reading order. A context of its own is needed because the page's
    // context is gone by now.
    SavedPicture Read(int number) const
    {
        SavedPicture saved;
        const std::string path = (folder.Path() / "OEBPS" / ("image-" + std::to_string(number) + ".png")).string();
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        // Declared outside the guarded call so that it can be dropped whether or not the file
        // opened; MuPDF's drop functions accept null.
        fz_image* image = nullptr;
        engine::Guarded(ctx, [&] {
            image = fz_new_image_from_file(ctx, path.c_str());
            saved = {image->w, image->h, image->n};
        });
        fz_drop_image(ctx, image);
        fz_drop_context(ctx);
        return saved;
    }

    // True when every other column of the saved picture is black and the
    // others white, as in the source.
    bool HasBlackOddColumns(int number) const
    {
        // Starts out as in Read, with a fresh context on the numbered file, but decodes the pixels
        // as well.
        const std::string path = (folder.Path() / "OEBPS" / ("image-" + std::to_string(number) + ".png")).string();
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_image* image = nullptr;
        fz_pixmap* pixmap = nullptr;
        bool striped = false;
        engine::Guarded(ctx, [&] {
            image = fz_new_image_from_file(ctx, path.c_str());
            // With no subarea and no matrix, MuPDF decodes the whole picture at its own size, so
            // column x of the samples is column x of the file.
            pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
            const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
            const int n = fz_pixmap_components(ctx, pixmap);
            // Becomes true only once the pixels are there; a file that fails to open or decode
            // leaves it false.
            striped = true;
            // Every seventh row is enough for vertical stripes: of 576 rows, the 83 from 0 to 574
            // are read, each across its full width. The first component of each pixel is compared,
            // at y * stride + x * n: 255 in column 0, 0 in column 1, and so on.
            for (int y = 0; y < fz_pixmap_height(ctx, pixmap); y += 7)
                for (int x = 0; x < fz_pixmap_width(ctx, pixmap); ++x)
                    striped = striped && samples[y * fz_pixmap_stride(ctx, pixmap) + x * n] == (x % 2 ? 0 : 255);
        });
        // The context goes last, since the other two drops still need it.
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_image(ctx, image);
        fz_drop_context(ctx);
        return striped;
    }

    // Holds the PDF and, under OEBPS, the pictures. Read and HasBlackOddColumns open files from it
    // long after the capture, so it lives as long as the results.
    TemporaryFolder folder;
    std::vector<PageImage> images;
};

struct BoxCase {
    const char* name;
    // Called when the page is already open in the builder; image is the index that AddImage
    // returned.
    std::function<void(PdfBuilder&, int image)> draw; // on a 612 x 792 page
    std::vector<Rect> boxes;                          // in reading order
};

class PictureBoxes : public testing::TestWithParam<BoxCase>
{
};

} // namespace

TEST_P(PictureBoxes, AreCutToThePageAndTheClipping)
{
    PdfBuilder builder;
    // The 40 x 30 pixels have no part in the expected boxes, which follow from where the picture
    // is drawn and how it is clipped.
    const int image = builder.AddImage(ImageSpec{40, 30, Color::Rgb(1, 0, 0)});
    builder.AddPage();
    GetParam().draw(builder, image);
    CapturedPictures captured(builder);

    std::vector<Rect> boxes;
    for (const PageImage& picture : captured.images)
        boxes.push_back(picture.box);
    EXPECT_EQ(boxes, GetParam().boxes);
    // A picture drawn twice counts as two files, and one that is cut away entirely must leave none
    // behind.
    EXPECT_EQ(captured.PictureFiles().size(), GetParam().boxes.size()) << "only listed pictures are saved";
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PictureBoxes,
    testing::Values(BoxCase{"Stretched",
                            [](PdfBuilder& b, int i) {
                                b.DrawImage(i, Box{100, 200, 500, 500});
                            },
                            {Rect{100, 200, 500, 500}}},
                    BoxCase{"FractionalPlaceRoundedOutwards",
                            [](PdfBuilder& b, int i) {
                                // The left and top edges round down and the right and bottom edges
                                // up: 10.5 to 10, 20.25 to 20, 50.5 to 51, 60.75 to 61.
                                b.DrawImage(i, Box{10.5f, 20.25f, 50.5f, 60.75f});
                            },
                            {Rect{10, 20, 51, 61}}},
                    BoxCase{"WhollyOffThePage",
                            [](PdfBuilder& b, int i) {
                                // The left edge at 700 lies beyond the page's 612, so nothing is
                                // left to list.
                                b.DrawImage(i, Box{700, 100, 800, 200});
                            },
                            {}},
                    BoxCase{"CrossingTheEdge",
                            [](PdfBuilder& b, int i) {
                                // The right edge is cut from 700 to 612 and the bottom from 900 to
                                // 792.
                                b.DrawImage(i, Box{500, 700, 700, 900});
                            },
                            {Rect{500, 700, 612, 792}}},
                    BoxCase{"Clipped",
                            [](PdfBuilder& b, int i) {
                                // The box is what the picture and the clip share: 150 to 300
                                // across, where the picture ends first, and 150 to 250 down, where
                                // the clip ends first.
                                b.DrawImage(i, Box{100, 100, 300, 300}, DrawOptions{Box{150, 150, 400, 250}, false});
                            },
                            {Rect{150, 150, 300, 250}}},
                    BoxCase{"ClipMissesThePicture",
                            [](PdfBuilder& b, int i) {
                                b.DrawImage(i, Box{100, 100, 200, 200}, DrawOptions{Box{300, 300, 400, 400}, false});
                            },
                            {}},
                    BoxCase{"InsideASoftMask",
                            [](PdfBuilder& b, int i) {
                                // No clip, only the mask: a picture drawn inside a soft mask is
                                // still found, and its box is unchanged.
                                b.DrawImage(i, Box{50, 60, 250, 210}, DrawOptions{{}, true});
                            },
                            {Rect{50, 60, 250, 210}}},
                    BoxCase{"SameTopLeftFirst",
                            [](PdfBuilder& b, int i) {
                                // The right one is drawn first. Both tops are at 100, so the left
                                // edge decides the order.
                                b.DrawImage(i, Box{300, 100, 400, 200}).DrawImage(i, Box{50, 100, 150, 200});
                            },
                            {Rect{50, 100, 150, 200}, Rect{300, 100, 400, 200}}},
                    BoxCase{"TopFirst",
                            [](PdfBuilder& b, int i) {
                                // The top decides before the left edge does: the picture at 100
                                // comes first though it is drawn later and stands further right.
                                b.DrawImage(i, Box{50, 400, 150, 500}).DrawImage(i, Box{300, 100, 400, 200});
                            },
                            {Rect{300, 100, 400, 200}, Rect{50, 400, 150, 500}}}),
    [](const testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(PictureNumbers, FollowTheGeneratorsCountInDrawingOrderAndRepeatForTheSameImage)
{
    PdfBuilder builder;
    const int image = builder.AddImage(ImageSpec{});
    // The right-hand picture is drawn first and takes number 1. Sorting into reading order then
    // puts the left one, number 2, at the front of the list, while the numbers stay with their
    // files.
    builder.AddPage().DrawImage(image, Box{300, 100, 400, 200}).DrawImage(image, Box{50, 100, 150, 200});
    CapturedPictures captured(builder);

    ASSERT_EQ(captured.images.size(), 2u);
    EXPECT_EQ(captured.images[0].number, 2) << "the left one was drawn second";
    EXPECT_EQ(captured.images[1].number, 1);
    EXPECT_EQ(captured.PictureFiles(), (std::vector<std::string>{"image-1.png", "image-2.png"}));
}

TEST(SavedPictures, CmykIsSavedAsRgbAndGreyStaysGrey)
{
    PdfBuilder builder;
    const int cmyk = builder.AddImage(ImageSpec{20, 10, Color::Cmyk(0, 1, 1, 0)});
    const int grey = builder.AddImage(ImageSpec{20, 10, Color::Gray(0.5f)});
    builder.AddPage().DrawImage(cmyk, Box{0, 0, 20, 10}).DrawImage(grey, Box{0, 100, 20, 110});
    CapturedPictures captured(builder);

    ASSERT_EQ(captured.images.size(), 2u);
    // PNG has no CMYK form, so the four components must have been converted to three.
    EXPECT_EQ(captured.Read(1).components, 3);
    // A single component shows that the grey picture was not widened to RGB on the way.
    EXPECT_EQ(captured.Read(2).components, 1);
}

// A screenshot printed at half its size keeps every pixel: its one-pixel
// lines stay lines on a screen that has the pixels to show them.
TEST(SavedPictures, KeepTheirOwnPixelsHoweverSmallTheyArePrinted)
{
    PdfBuilder builder;
    ImageSpec screenshot{1010, 576, Color::Rgb(1, 1, 1)};
    screenshot.blackOddColumns = true;
    const int image = builder.AddImage(screenshot);
    // The first placement is 505 x 288 units, exactly half the pixel size; the second, 80 x 46, is
    // about a twelfth. Both must still be saved with all 1010 x 576 pixels.
    builder.AddPage().DrawImage(image, Box{50, 50, 555, 338}).DrawImage(image, Box{0, 400, 80, 446});
    CapturedPictures captured(builder);

    ASSERT_EQ(captured.images.size(), 2u);
    for (int number : {1, 2}) {
        const SavedPicture saved = captured.Read(number);
        EXPECT_EQ(saved.width, 1010) << number;
        EXPECT_EQ(saved.height, 576) << number;
        // The size alone would not show a picture that was scaled down and up again; the stripes
        // would have blurred to grey.
        EXPECT_TRUE(captured.HasBlackOddColumns(number)) << number;
    }
    EXPECT_EQ(captured.images[0].box.x1, 555) << "the box on the page keeps its printed size";
}

TEST(SavedPictures, APictureLargerThanTheScreenIsSavedAtTheScreensSize)
{
    // A scanned comic page covers thousands of units; the reader's screen
    // (1264 x 1680) shows far fewer pixels, and the picture is saved at
    // just the size that fits it.
    PdfBuilder builder;
    const int image = builder.AddImage(ImageSpec{2600, 3400, Color::Rgb(0, 0, 1)});
    builder.AddPage(2600, 3400).DrawImage(image, Box{0, 0, 2600, 3400});
    CapturedPictures captured(builder);

    ASSERT_EQ(captured.images.size(), 1u);
    const SavedPicture saved = captured.Read(1);
    // The tighter side sets the scale: 1264 / 2600 is 0.486 and 1680 / 3400 is 0.494, so the width
    // fills the screen and the height becomes 3400 * 1264 / 2600, or 1653 when rounded.
    EXPECT_EQ(saved.width, 1264);
    EXPECT_EQ(saved.height, 1653);
    EXPECT_EQ(captured.images[0].box.x1, 2600) << "the box on the page keeps its size";
}

TEST(SavedPictures, APictureThatCannotBeSavedIsNotListedButUsesUpItsNumber)
{
    TemporaryFolder folder;
    PdfBuilder builder;
    const int image = builder.AddImage(ImageSpec{});
    builder.AddPage().DrawImage(image, Box{0, 0, 100, 100}).Save(folder / "page.pdf");
    LoadedPage page(folder / "page.pdf", 0);
    ConversionOptions options;
    // This folder is never created, so writing the picture fails.
    options.OutputFolder = (folder.Path() / "missing").string();
    options.NcxKind = 2;
    CEPubHtmlGenerator generator(options);
    std::vector<PageImage> images;

    // One picture that can't be written does not fail the capture of the page. The null at the end
    // means that no error text is wanted.
    EXPECT_TRUE(engine::CaptureImages(page.Context(), page.List(), fz_irect{0, 0, 612, 792}, generator,
                                      engine::PngEffort::Small, images, nullptr));
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(generator.GetImageCount(), 1);
}

TEST(SavedPictures, APictureThatCannotBeDecodedIsSkippedAndTheOthersAreCaptured)
{
    // A picture's data is read only when it is decoded, so a damaged one
    // gets into the page's display list like any other.
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.Path() / "OEBPS");
    // Declared before the wrappers below, so it is destroyed after them: each needs the context to
    // drop what it holds.
    const Context owner = NewContext();
    fz_context* ctx = owner.get();
    engine::DisplayList list(ctx);
    engine::Device recorder(ctx);
    engine::Pixmap plain(ctx);
    engine::Image good(ctx);
    engine::Image damaged(ctx);
    const bool recorded = engine::Guarded(ctx, [&] {
        plain.reset(fz_new_pixmap(ctx, fz_device_rgb(ctx), 40, 30, nullptr, 0));
        fz_clear_pixmap_with_value(ctx, plain.get(), 0x80);
        good.reset(fz_new_image_from_pixmap(ctx, plain.get(), nullptr));
        static const unsigned char garbage[] = "not a picture at all";
        fz_compressed_buffer* png = fz_malloc_struct(ctx, fz_compressed_buffer);
        // The buffer claims to be a PNG and the size is passed in separately, so the image is
        // built without a look at the data. The decoder meets the text only when the pixels are
        // asked for.
        png->params.type = FZ_IMAGE_PNG;
        png->buffer = fz_new_buffer_from_copied_data(ctx, garbage, sizeof garbage);
        // The image takes over png along with its buffer, so neither is dropped here.
        damaged.reset(fz_new_image_from_compressed_buffer(ctx, 40, 30, 8, fz_device_rgb(ctx), 72, 72, 0, 0, nullptr,
                                                          nullptr, png, nullptr));
        list.reset(fz_new_display_list(ctx, fz_make_rect(0, 0, 612, 792)));
        recorder.reset(fz_new_list_device(ctx, list.get()));
        const fz_color_params colour = fz_default_color_params;
        // The three pictures are 100 units square with their tops at 0, 200 and 400. The damaged
        // one stands in the middle, so the capture has to go on after it.
        fz_fill_image(ctx, recorder.get(), good.get(), fz_make_matrix(100, 0, 0, 100, 0, 0), 1, colour);
        fz_fill_image(ctx, recorder.get(), damaged.get(), fz_make_matrix(100, 0, 0, 100, 0, 200), 1, colour);
        fz_fill_image(ctx, recorder.get(), good.get(), fz_make_matrix(100, 0, 0, 100, 0, 400), 1, colour);
        // Closing finishes the recording; MuPDF expects it before the device is dropped.
        fz_close_device(ctx, recorder.get());
    });
    ASSERT_TRUE(recorded);
    ConversionOptions options;
    options.OutputFolder = (folder.Path() / "OEBPS").string();
    options.NcxKind = 2;
    CEPubHtmlGenerator generator(options);
    std::vector<PageImage> images;
    std::string error;

    EXPECT_TRUE(engine::CaptureImages(ctx, list.get(), fz_irect{0, 0, 612, 792}, generator, engine::PngEffort::Small,
                                      images, &error))
        << error;
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].box, (Rect{0, 0, 100, 100}));
    EXPECT_EQ(images[1].box, (Rect{0, 400, 100, 500}));
    // This differs from a picture that decodes but can't be written, which does use up its number.
    // Here the third picture gets number 2 and the file names have no gap.
    EXPECT_EQ(generator.GetImageCount(), 2) << "the damaged picture takes no number";
    EXPECT_EQ(FileNames(folder.Path() / "OEBPS"), (std::vector<std::string>{"image-1.png", "image-2.png"}));
}

// An EPUB keeps a photograph (a picture that came as JPEG, or one of many
// colours) as JPEG, which takes a fraction of a PNG's bytes; line art and
// patterns that PNG holds in fewer bytes stay PNG. A book for the MOBI
// builder gets JPEG only for pictures that came as JPEG (encoded once; the
// builder keeps them), PNG for the rest (it makes its own JPEG of each).
TEST(SavedPictures, PhotographsAreKeptAsJpegWhereTheFormatAllows)
{
    TemporaryFolder folder;
    // A comic book archive of one photograph.
    // Smooth shades with a little grain, as a photograph has.
    std::vector<unsigned char> photo(300 * 200 * 3);
    // A fixed seed makes the same grain, and so the same file sizes, on every run.
    std::uint32_t grain = 1;
    for (std::size_t i = 0; i < photo.size(); ++i) {
        // The unsigned product wraps around by design. The top four bits are used below, which
        // adds 0 to 15 to a sample.
        grain = grain * 1103515245u + 12345u;
        // i counts bytes, 3 to a pixel and 900 to a row: byte 905 is the third component of the
        // pixel at x = 1, y = 1.
        const std::size_t x = i / 3 % 300, y = i / 900;
        photo[i] = static_cast<unsigned char>(100 + 60 * std::sin(double(x) / 37 + double(i % 3)) +
                                              50 * std::cos(double(y) / 29) + (grain >> 28));
    }
    // A pattern of many colours that PNG holds in fewer bytes than JPEG.
    std::vector<unsigned char> pattern(300 * 200 * 3);
    // 7 and 251 share no factor, so the values 0 to 250 each occur once before the run starts
    // again. PNG's compression finds that repeat every 251 bytes.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<unsigned char>((i * 7) % 251);
    std::vector<unsigned char> jpeg, png, patternPng;
    ASSERT_TRUE(folvara::base::EncodeJpeg(photo.data(), 300, 200, 3, 300 * 3, {.quality = 90}, jpeg));
    const Context ctx = NewContext();
    for (auto [samples, out] : {std::pair{&photo, &png}, {&pattern, &patternPng}})
        ASSERT_TRUE(engine::Guarded(ctx.get(), [&] {
            // The pixmap only points at the vector's samples, so dropping it leaves them alone.
            fz_pixmap* pixmap = fz_new_pixmap_with_data(ctx.get(), fz_device_rgb(ctx.get()), 300, 200, nullptr, 0,
                                                        300 * 3, samples->data());
            std::string error;
            // The result is kept until the pixmap is dropped, because fz_throw jumps out of the
            // function and would skip the drop.
            const bool encoded = engine::EncodePng(ctx.get(), pixmap, engine::PngEffort::Fast, *out, &error);
            fz_drop_pixmap(ctx.get(), pixmap);
            if (!encoded)
                fz_throw(ctx.get(), FZ_ERROR_GENERIC, "%s", error.c_str());
        }));
    const std::string comic = folder / "photo.cbz", pngComic = folder / "png-photo.cbz",
                      patternComic = folder / "pattern.cbz";
    for (const auto& [path, entry, bytes] :
         {std::tuple{comic, "001.jpg", &jpeg}, {pngComic, "001.png", &png}, {patternComic, "001.png", &patternPng}})
        ASSERT_TRUE(engine::Guarded(ctx.get(), [&] {
            fz_zip_writer* zip = fz_new_zip_writer(ctx.get(), path.c_str());
            fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx.get(), bytes->data(), bytes->size());
            // The 0 stores the entry uncompressed.
            fz_write_zip_entry(ctx.get(), zip, entry, buffer, 0);
            fz_drop_buffer(ctx.get(), buffer);
            // Closing writes the archive's directory, without which the file could not be opened
            // as a zip.
            fz_close_zip_writer(ctx.get(), zip);
            fz_drop_zip_writer(ctx.get(), zip);
        }));
    fixtures::PdfBuilder lineArt;
    lineArt.AddPage().DrawImage(lineArt.AddImage(ImageSpec{40, 30}), Box{0, 0, 40, 30});
    const std::string pdf = folder / "drawing.pdf";
    lineArt.Save(pdf);

    // The extension shows the choice between JPEG and PNG. The photograph saved as PNG is the
    // telling case: it turns into JPEG for an EPUB and stays PNG for a MOBI.
    const struct {
        std::string document;
        std::int32_t format;
        const char* picture;
    } cases[] = {
        {comic, OutputFormatEpub, "image-1.jpg"},
        {pngComic, OutputFormatEpub, "image-1.jpg"},
        {patternComic, OutputFormatEpub, "image-1.png"},
        // A MOBI's scans stay JPEG (the builder keeps them as they are);
        // pictures that came losslessly stay PNG for the builder to judge.
        {comic, OutputFormatMobi, "image-1.jpg"},
        {pngComic, OutputFormatMobi, "image-1.png"},
        {pdf, OutputFormatEpub, "image-1.png"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that a picture left by an earlier one can't satisfy the
        // check.
        TemporaryFolder out;
        RecordingHost host(out / "OEBPS");
        host.options.NcxKind = 2;
        host.options.OutputFormat = c.format;
        ConvertJobItem(host, c.document, 0);
        // Checked first, so that a failed conversion reports its own detail and not just a missing
        // picture.
        ASSERT_TRUE(Succeeded(host.lastStatus.code)) << host.lastStatus.detail;
        EXPECT_TRUE(std::filesystem::exists(host.oebps / c.picture)) << c.document << " " << c.format;
    }
}
