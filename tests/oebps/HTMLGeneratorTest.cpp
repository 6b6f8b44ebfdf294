// The page files: their header and footer bytes, how pages are grouped into
// files of about 100 KB, the pictures, and how write failures are reported.
#include "oebps/EPubHtmlGenerator.h"
#include "tests/oebps/OebpsTestSupport.h"

#include <gtest/gtest.h>
#include <mupdf/fitz.h>

namespace
{

using namespace oebps_test;
namespace fs = std::filesystem;

const std::string Header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "<title></title>\r\n"
    "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
    "</head>\r\n"
    "<body>\r\n";
const std::string Footer = "</body>\r\n</html>\r\n";

std::string Anchor(int page)
{
    return "<p><a id=\"page-" + std::to_string(page) + "\"></a></p>\r\n";
}

ConversionOptions OptionsFor(const fs::path& folder, std::int32_t ncxKind = 2)
{
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = ncxKind;
    return options;
}

// A page holding one paragraph of n letters in the style; its paragraph is
// n + 33 bytes.
TextPage PageWithLetters(const TextStyle* style, std::size_t n)
{
    const std::u32string letters(n, U'x');
    const Rect box{10, 10, 500, 20};
    TextPage page;
    page.blocks.push_back(Block({Line(box, {Span(style, letters, box)})}));
    return page;
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HTMLGeneratorTest, ShortPagesShareTheFirstFileBetweenHeaderAndFooter)
{
    TemporaryFolder folder;
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        for (int page = 1; page <= 3; ++page)
            generator.WritePage(TextPage{}, {}, page);
    }
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"page-1.html"});
    const std::string file = ReadFile(folder / "page-1.html");
    EXPECT_EQ(file, Header + Anchor(1) + Anchor(2) + Anchor(3) + Footer);
    EXPECT_EQ(XmlProblem(file), "");
}

// Pages 1 to 6 fill the first file to the given size; page 7 then starts a
// new file once the file holds 102382 bytes (102400 less the footer).
class PageFileLimitTest : public ::testing::TestWithParam<std::pair<std::int64_t, const char*>>
{
};

TEST_P(PageFileLimitTest, StartsANewFileAtTheLimit)
{
    const auto [bytesBeforePage7, fileOfPage7] = GetParam();
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    const std::size_t paragraph = 33, letters = 17000;
    const std::int64_t firstFive = 5 * (static_cast<std::int64_t>(Anchor(1).size() + paragraph + letters));
    const auto sixth = static_cast<std::size_t>(bytesBeforePage7 - static_cast<std::int64_t>(Header.size()) -
                                                firstFive - static_cast<std::int64_t>(Anchor(6).size() + paragraph));
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        for (int page = 1; page <= 5; ++page)
            generator.WritePage(PageWithLetters(style, letters), {}, page);
        generator.WritePage(PageWithLetters(style, sixth), {}, 6);
        generator.WritePage(TextPage{}, {}, 7);
    }
    const std::string first = ReadFile(folder / "page-1.html");
    const std::string holder = ReadFile(folder / fileOfPage7);
    EXPECT_NE(holder.find(Anchor(7) + Footer), std::string::npos);
    if (std::string(fileOfPage7) == "page-7.html") {
        EXPECT_EQ(static_cast<std::int64_t>(first.size()), bytesBeforePage7 + static_cast<std::int64_t>(Footer.size()));
        EXPECT_EQ(holder, Header + Anchor(7) + Footer);
    } else {
        EXPECT_FALSE(fs::exists(folder / "page-7.html"));
    }
    EXPECT_EQ(XmlProblem(first), "");
}

INSTANTIATE_TEST_SUITE_P(Limit, PageFileLimitTest,
                         ::testing::Values(std::make_pair(std::int64_t{102381}, "page-1.html"),
                                           std::make_pair(std::int64_t{102382}, "page-7.html")));

TEST(HTMLGeneratorTest, AHugePageStaysWholeAndTheNextOneStartsAFile)
{
    TemporaryFolder folder;
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        generator.WritePage(PageWithLetters(style, 300000), {}, 1);
        generator.WritePage(TextPage{}, {}, 2);
    }
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"page-1.html", "page-2.html"}));
    EXPECT_EQ(ReadFile(folder / "page-1.html").size(), Header.size() + Anchor(1).size() + 33 + 300000 + Footer.size());
    EXPECT_EQ(ReadFile(folder / "page-2.html"), Header + Anchor(2) + Footer);
}

TEST(HTMLGeneratorTest, WritesIntoFoldersWithLongPaths)
{
    TemporaryFolder folder;
    fs::path deep = folder.Path();
    for (int i = 0; i < 4; ++i)
        deep /= std::string(80, static_cast<char>('a' + i));
    fs::create_directories(deep);
    ASSERT_GT(deep.string().size(), 320u);
    {
        CEPubHtmlGenerator generator(OptionsFor(deep));
        generator.WritePage(TextPage{}, {}, 1);
        generator.WriteStyleSheet(TextSheet{});
        generator.FinishDocument(nullptr, nullptr);
        EXPECT_EQ(generator.WriteError(), "");
    }
    EXPECT_EQ(FilesIn(deep), (std::vector<std::string>{"content.opf", "page-1.html", "styles.css", "toc.ncx"}));
}

TEST(HTMLGeneratorTest, AMissingFolderIsReportedOnce)
{
    TemporaryFolder folder;
    const fs::path missing = folder.Path() / "missing";
    CEPubHtmlGenerator generator(OptionsFor(missing));
    generator.WritePage(TextPage{}, {}, 1);
    generator.WriteStyleSheet(TextSheet{});
    generator.FinishDocument(nullptr, nullptr);
    EXPECT_EQ(generator.WriteError(),
              "cannot write " + (missing / "page-1.html").string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(missing));
}

// A pixmap of the colour space, every sample 200.
struct PixmapDropper {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};
using PixmapPtr = std::unique_ptr<fz_pixmap, PixmapDropper>;

PixmapPtr NewPixmap(fz_context* ctx, fz_colorspace* colorspace, bool alpha)
{
    PixmapPtr pixmap(fz_new_pixmap(ctx, colorspace, 4, 3, nullptr, alpha ? 1 : 0), PixmapDropper{ctx});
    fz_clear_pixmap_with_value(ctx, pixmap.get(), 200);
    return pixmap;
}

// The colour type byte of a PNG's header: 0 grey, 2 RGB, 4 and 6 with alpha.
int PngColorType(const std::string& png)
{
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    return static_cast<unsigned char>(png.at(25));
}

// The first pixel of a PNG file as MuPDF decodes it.
std::vector<int> FirstPixel(fz_context* ctx, const std::string& path)
{
    fz_image* image = fz_new_image_from_file(ctx, path.c_str());
    const PixmapPtr pixmap(fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr),
                           PixmapDropper{ctx});
    fz_drop_image(ctx, image);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    return std::vector<int>(samples, samples + fz_pixmap_components(ctx, pixmap.get()));
}

TEST(HTMLGeneratorTest, SavesPicturesAsNumberedPngsWithoutAlpha)
{
    TemporaryFolder folder;
    const ContextPtr ctx = NewContext();
    CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
    EXPECT_EQ(generator.GetImageCount(), 0);
    EXPECT_TRUE(generator.WriteImage(ctx.get(), NewPixmap(ctx.get(), fz_device_rgb(ctx.get()), false).get()));
    EXPECT_TRUE(generator.WriteImage(ctx.get(), NewPixmap(ctx.get(), fz_device_gray(ctx.get()), false).get()));
    // Premultiplied red at alpha 200 lands over white as (255, 55, 55).
    const PixmapPtr translucent = NewPixmap(ctx.get(), fz_device_rgb(ctx.get()), true);
    unsigned char* samples = fz_pixmap_samples(ctx.get(), translucent.get());
    for (int i = 0; i < 4 * 3; ++i, samples += 4)
        samples[0] = 200, samples[1] = 0, samples[2] = 0, samples[3] = 200;
    EXPECT_TRUE(generator.WriteImage(ctx.get(), translucent.get()));
    EXPECT_EQ(generator.GetImageCount(), 3);
    EXPECT_EQ(PngColorType(ReadFile(folder / "image-1.png")), 2);
    EXPECT_EQ(PngColorType(ReadFile(folder / "image-2.png")), 0);
    EXPECT_EQ(PngColorType(ReadFile(folder / "image-3.png")), 2);
    EXPECT_EQ(FirstPixel(ctx.get(), folder / "image-1.png"), (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(FirstPixel(ctx.get(), folder / "image-3.png"), (std::vector<int>{255, 55, 55}));
    EXPECT_EQ(generator.WriteError(), "");
}

// A page file and a picture that cannot be written (a folder is in the
// way): the generator reports the page file, WriteImage returns false, and
// the package lists neither.
TEST(HTMLGeneratorTest, FilesThatCouldNotBeWrittenAreReportedAndNotListed)
{
    TemporaryFolder folder;
    fs::create_directory(folder.Path() / "page-1.html");
    // MuPDF replaces an empty folder, but not one with something in it.
    fs::create_directories(folder.Path() / "image-2.png" / "in-the-way");
    const ContextPtr ctx = NewContext();
    TextSheet sheet;
    const TextStyle* style = sheet.Add(TextStyle{});
    {
        CEPubHtmlGenerator generator(OptionsFor(folder.Path()));
        const PixmapPtr pixmap = NewPixmap(ctx.get(), fz_device_rgb(ctx.get()), false);
        EXPECT_TRUE(generator.WriteImage(ctx.get(), pixmap.get()));
        EXPECT_FALSE(generator.WriteImage(ctx.get(), pixmap.get()));
        EXPECT_TRUE(generator.WriteImage(ctx.get(), pixmap.get()));
        EXPECT_EQ(generator.GetImageCount(), 3);
        // Page 1 cannot be created; its pages go nowhere until a new file starts.
        generator.WritePage(PageWithLetters(style, 10), {}, 1);
        generator.WriteStyleSheet(sheet);
        generator.FinishDocument(ctx.get(), nullptr);
        EXPECT_EQ(generator.WriteError(),
                  "cannot write " + (folder.Path() / "page-1.html").string() + ": Is a directory");
    }
    const std::string opf = ReadFile(folder / "content.opf");
    EXPECT_EQ(opf.find("page-1"), std::string::npos);
    EXPECT_NE(opf.find("href=\"image-1.png\""), std::string::npos);
    EXPECT_EQ(opf.find("image-2"), std::string::npos);
    EXPECT_NE(opf.find("href=\"image-3.png\""), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "toc.ncx").find("navPoint id"), std::string::npos);
    EXPECT_EQ(XmlProblem(opf), "");
}

} // namespace
