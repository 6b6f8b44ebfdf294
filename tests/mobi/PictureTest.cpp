// SPDX-License-Identifier: AGPL-3.0-or-later
// Pictures for the Kindle's screen: a large copy for the KF8 part, a copy
// within 127 KB for the MOBI 6 part, grey kept grey, few encodes, and
// decoding within a memory budget.
#include "BuildOrFail.h"
#include "TestPackage.h"
#include "tests/support/MobiReader.h"

#include "mobi/ImageConverter.h"
#include "mobi/JpegEncoder.h"
#include "mobi/PictureBudget.h"
#include "mobi/PictureDecoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace folvara::mobi;

namespace
{

// Tests how pictures become records of a Kindle book: whole books are built and read back, single
// calls check resizing, conversion, decoding, encoding and the memory budget, and one test runs
// the mobibuild program as a child process. The input pictures are drawn in memory with fixed
// random seeds, then turned into files by the stb writers, which deliver their output through
// appendToString, or by libpng a row at a time for the huge one. shapeOf reads size and component
// count straight from the JPEG bytes, so the checks do not lean on the converter's own figures.
void appendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A comic page: flat-shaded panels with grain and black ink lines.
Pixels comicPage(int width, int height)
{
    // Three bytes a pixel, rows packed without padding; pixel (x, y) starts at (y * width + x) *
    // 3.
    Pixels page{std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 3), width, height, 3};
    // The standard fixes the output of mt19937, so a fixed seed draws the same page on every run
    // and the size checks stay repeatable.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &page.data[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            // Three columns by two rows, numbered 0 to 5. On a 1992 x 1482 page, (700, 800) gives
            // 2100 / 1992 = 1 and 3 * (1600 / 1482) = 3, so panel 4.
            const int panel = (x * 3 / width) + 3 * (y * 2 / height);
            // Lines six pixels wide along the panel edges and thin slanted ones across the page.
            // The width must be at least 3 and the height at least 2, or the remainder would
            // divide by zero.
            const bool ink = x % (width / 3) < 6 || y % (height / 2) < 6 || (x + 2 * y) % 97 < 3;
            // From -20 to 20. It is drawn once a pixel, inked or not, so the three channels share
            // their grain.
            const int grain = int(random() % 41) - 20;
            // The clamp is needed: the second channel of panel 2 can reach 60 + 145 + 39 + 20 =
            // 264, which would wrap round to 8 in a byte.
            for (int c = 0; c < 3; ++c)
                p[c] = ink ? 10
                           : static_cast<std::uint8_t>(
                                 std::clamp(60 + (panel * 37 + c * 71) % 150 + x * 40 / width + grain, 0, 255));
        }
    return page;
}

// A grey page scan: paper grain, lines of word-like strokes, and a dark
// block at a known place.
Pixels greyScan(int width, int height)
{
    Pixels page{std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height)), width, height, 1};
    std::mt19937 random(11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each 60 rows hold 30 of text and 30 blank, and every ninth group of seven columns
            // stays blank as a gap between words.
            const bool stroke = y % 60 < 30 && (x / 7) % 9 != 0 && (x * 7 + y * 3) % 23 < 9;
            // The block is there only when the page reaches past row 300; a 300 x 200 page has
            // none.
            const bool block = x >= 200 && x < 600 && y >= 300 && y < 500;
            const int grain = int(random() % 17) - 8;
            // Ink lies between 12 and 28 and paper between 224 and 240, so no clamp is needed and
            // a threshold between them tells the two apart.
            page.data[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                static_cast<std::uint8_t>(stroke || block ? 20 + grain : 232 + grain);
        }
    return page;
}

std::string asJpeg(const Pixels& pixels, int quality = 90)
{
    std::string jpeg;
    // stb may hand the file over in several pieces, which is why the callback appends to the
    // string instead of assigning it.
    stbi_write_jpg_to_func(appendToString, &jpeg, pixels.width, pixels.height, pixels.channels, pixels.data.data(),
                           quality);
    return jpeg;
}

std::string asPng(const Pixels& pixels)
{
    std::string png;
    // The last argument is the length of a row in bytes, here without padding.
    stbi_write_png_to_func(appendToString, &png, pixels.width, pixels.height, pixels.channels, pixels.data.data(),
                           pixels.width * pixels.channels);
    return png;
}

// All zero when no frame header was found.
struct JpegShape {
    int width = 0;
    int height = 0;
    int components = 0;
};

// Walks the JPEG's segments up to the first frame header, without decoding the picture.
JpegShape shapeOf(const std::string& jpeg)
{
    JpegShape shape;
    // The first two bytes are the start-of-image marker, which has no length field.
    std::size_t i = 2;
    // The furthest byte read below is i + 9, hence the room for ten.
    while (i + 10 <= jpeg.size() && static_cast<unsigned char>(jpeg[i]) == 0xFF) {
        const int marker = static_cast<unsigned char>(jpeg[i + 1]);
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[i + at]); };
        // Baseline, extended and progressive frames. After the marker come two bytes of length and
        // one of precision, then height before width, high byte first: 04 F0 is 1264.
        if (marker >= 0xC0 && marker <= 0xC2) {
            shape.height = byte(5) << 8 | byte(6);
            shape.width = byte(7) << 8 | byte(8);
            shape.components = byte(9);
            break;
        }
        // The stored length counts its own two bytes but not the marker's two, so a segment of
        // length 16 moves on by 18.
        i += 2 + std::size_t(byte(2) << 8 | byte(3));
    }
    return shape;
}

std::string asString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// 1-based picture numbers named by `pattern`'s first group in `text`.
std::vector<int> pictureNumbers(const std::string& text, const std::regex& pattern, int base)
{
    std::vector<int> numbers;
    // The iterator keeps a pointer to the pattern, so the regex must outlive the loop; a temporary
    // passed by the caller does. The base matters: "0010" is 32 in base 32 but 10 in decimal.
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        numbers.push_back(std::stoi((*it)[1], nullptr, base));
    return numbers;
}

// Follows the number in each part's page text to the picture it names, so both the copies and the
// references to them are checked.
TEST(PictureBookTest, ComicPageKeepsTheScreenInKf8AndFitsTheLimitInMobi6)
{
    struct Case {
        const char* name;
        std::string file;
        const char* mediaType;
        int kf8Width, kf8Height;
    };
    // 1992 x 1482 at 1264 wide is 1482 * 1264 / 1992 = 940.4 high, so 940. The PNG keeps its size.
    const Case cases[] = {
        // Wider than the screen: as wide as the screen.
        {"page.jpg", asJpeg(comicPage(1992, 1482)), "image/jpeg", 1264, 940},
        {"page.png", asPng(comicPage(1200, 1600)), "image/png", 1200, 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPackage package;
        package.addFile(c.name, c.file, c.mediaType);
        package.addPage("page-1.html", std::string("<div><img alt=\"page\" src=\"") + c.name + "\" /></div>");
        folvara::mobi::BuildOptions options;
        options.joint = true;
        const BuiltBook book = buildWithOptionsOrFail(package, options);

        MobiReader kf8(book.file, MobiPart::Kf8);
        ASSERT_TRUE(kf8.parsed());
        const auto resources = kf8.resources();
        // One picture in the package, two copies in the book. Both parts number into this one
        // list, which is why the MOBI 6 number is looked up here as well.
        ASSERT_EQ(resources.size(), 2u);
        const auto large = pictureNumbers(kf8.flows().at(0), std::regex("kindle:embed:([0-9A-V]{4})"), 32);
        ASSERT_EQ(large.size(), 1u);
        // The text counts from 1, the list from 0. With at(), a number out of range throws and
        // fails the test instead of reading past the list.
        const std::string& kf8Picture = resources.at(std::size_t(large[0] - 1));
        const JpegShape kf8Shape = shapeOf(kf8Picture);
        EXPECT_EQ(kf8Shape.width, c.kf8Width);
        EXPECT_EQ(kf8Shape.height, c.kf8Height);
        // The large copy must be over the MOBI 6 limit, which shows that it was not squeezed to
        // fit the smaller one.
        EXPECT_GT(kf8Picture.size(), kMaxImageRecord);
        EXPECT_LE(kf8Picture.size(), kMaxScreenImageRecord);

        MobiReader mobi6(book.file, MobiPart::Mobi6);
        ASSERT_TRUE(mobi6.parsed());
        const auto small = pictureNumbers(mobi6.flows().at(0), std::regex("recindex=\"([0-9]{5})\""), 10);
        ASSERT_EQ(small.size(), 1u);
        EXPECT_NE(small[0], large[0]);
        const std::string& mobi6Picture = resources.at(std::size_t(small[0] - 1));
        EXPECT_LE(mobi6Picture.size(), kMaxImageRecord);
        // No larger than the MOBI 6 readers' screen, which shows no more.
        EXPECT_LE(shapeOf(mobi6Picture).width, kMobi6ScreenWidth);
        EXPECT_LE(shapeOf(mobi6Picture).height, kMobi6ScreenHeight);

        // MOBI 6 alone: the small copy only.
        options.joint = false;
        const BuiltBook alone = buildWithOptionsOrFail(package, options, false);
        MobiReader aloneReader(alone.file, MobiPart::Mobi6);
        ASSERT_TRUE(aloneReader.parsed());
        ASSERT_EQ(aloneReader.resources().size(), 1u);
        EXPECT_LE(aloneReader.resources()[0].size(), kMaxImageRecord);
    }
}

// Shrinking averages what it drops: fine detail turns to its mean tone
// instead of aliasing, a flat colour keeps every channel, and odd sizes
// lose no more than their last row or column.
TEST(PictureTest, ShrinkingAveragesAndKeepsColours)
{
    // A checkerboard of single pixels with a mean of 127.5. Picking single pixels instead of
    // averaging would give 0 or 255. The ratios, 1201 / 300 and 1603 / 400, are not whole numbers.
    Pixels stripes{{}, 1201, 1603, 1};
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 0; x < stripes.width; ++x)
            stripes.data.push_back((x + y) % 2 ? 255 : 0);
    // Three different channel values, so that swapped or mixed channels show.
    Pixels flat{{}, 2501, 1203, 3};
    for (int i = 0; i < flat.width * flat.height; ++i)
        flat.data.insert(flat.data.end(), {200, 100, 0});

    const Pixels grey = resizePixels(stripes, 300, 400);
    ASSERT_EQ(grey.data.size(), 300u * 400u);
    for (const std::uint8_t v : grey.data)
        ASSERT_NEAR(v, 128, 3);
    const Pixels orange = resizePixels(flat, 600, 288);
    ASSERT_EQ(orange.data.size(), 600u * 288u * 3u);
    for (std::size_t i = 0; i < orange.data.size(); i += 3) {
        ASSERT_NEAR(orange.data[i], 200, 1);
        ASSERT_NEAR(orange.data[i + 1], 100, 1);
        ASSERT_NEAR(orange.data[i + 2], 0, 1);
    }
}

TEST(PictureTest, GreyPicturesStayGreyAndColourStaysColour)
{
    Pixels greyRgb = greyScan(300, 200);
    {
        // Each grey value three times: RGB by format, grey by content, so the single component
        // expected below can only come from looking at the pixels.
        std::vector<std::uint8_t> rgb;
        for (std::uint8_t v : greyRgb.data)
            rgb.insert(rgb.end(), {v, v, v});
        greyRgb = {rgb, 300, 200, 3};
    }
    struct Case {
        const char* name;
        std::string file;
        int components;
        int width, height;
    };
    // The scan's height is 3300 * 1264 / 2544 = 1639.6 and the fraction is dropped. The two
    // smaller pictures are not enlarged.
    const Case cases[] = {
        // stb_image_write stores even grey in three YCbCr components.
        {"grey scan as a colour JPEG", asJpeg(greyScan(2544, 3300)), 1, 1264, 1639},
        {"grey drawing as an RGB PNG", asPng(greyRgb), 1, 300, 200},
        {"comic page", asJpeg(comicPage(600, 400)), 3, 600, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        const auto copies = convertPicture(c.file, true, nullptr, reason);
        ASSERT_TRUE(copies) << reason;
        // Without a large copy the small one serves both parts.
        const ConvertedImage& kf8 = copies->large ? *copies->large : copies->small;
        EXPECT_EQ(shapeOf(asString(kf8.data)).components, c.components);
        EXPECT_EQ(shapeOf(asString(copies->small.data)).components, c.components);
        EXPECT_EQ(kf8.width, c.width);
        EXPECT_EQ(kf8.height, c.height);
    }

    // The scan is reduced while it is decoded: what was where stays there.
    std::string reason;
    const auto scan = decodePicture(asJpeg(greyScan(2544, 3300)), kScreenPictureWidth, kScreenPictureHeight, reason);
    ASSERT_TRUE(scan) << reason;
    const Pixels& pixels = scan->pixels;
    ASSERT_EQ(pixels.channels, 1);
    // Takes positions in the original scan and fits whatever width the decoder returned: at 1272
    // columns the scale is 0.5, and (400, 400) is read at (200, 200).
    const auto at = [&](int x, int y) {
        const double scale = double(pixels.width) / 2544;
        return pixels.data[std::size_t(y * scale) * std::size_t(pixels.width) + std::size_t(x * scale)];
    };
    EXPECT_LT(at(400, 400), 60);    // inside the block
    // 585 % 60 is 45 and 3280 % 60 is 40, both in the blank half of a text line, and the block
    // ends at row 500.
    EXPECT_GT(at(400, 585), 190);   // below it, between lines
    EXPECT_GT(at(2500, 3280), 190); // the paper at the far corner
}

TEST(PictureTest, SizeLimitIsReachedInThreeEncodesAtMost)
{
    std::mt19937 random(3);
    // Random bytes hardly compress, which makes this the hardest case for the limits.
    Pixels noise{std::vector<std::uint8_t>(800u * 600 * 3), 800, 600, 3};
    for (std::uint8_t& v : noise.data)
        v = static_cast<std::uint8_t>(random());
    struct Case {
        const char* name;
        Pixels pixels;
        bool lineArt;
    };
    const Case cases[] = {
        {"grey scan", greyScan(1264, 1639), false},
        {"comic page", comicPage(1264, 940), false},
        {"noise", noise, false},
        {"text", greyScan(1264, 1639), true},
    };
    for (const Case& c : cases)
        for (std::size_t limit : {kMaxScreenImageRecord, kMaxImageRecord, std::size_t(40 * 1024)}) {
            SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(limit));
            std::string reason;
            const auto jpeg = encodeJpegToFit(c.pixels, {c.lineArt ? 92 : 85, c.lineArt}, limit, {}, reason);
            ASSERT_TRUE(jpeg) << reason;
            EXPECT_LE(jpeg->data.size(), limit);
            EXPECT_LE(jpeg->encodes, 3);
            // A first encode that fits may be of any size. After a retry the result must fill over
            // a third of the limit, 13653 bytes of 40 KB, so a quality cut far too low fails.
            if (jpeg->encodes > 1) { // predicted, not guessed: the room is used
                EXPECT_GT(jpeg->data.size(), limit / 3);
            }
        }
}

TEST(PictureTest, BudgetLetsAnOversizedPictureRunOnlyAlone)
{
    PictureBudget budget(100);
    std::atomic<bool> running{false};
    // Optional, so that the lease can be given back before the end of the scope.
    std::optional<PictureBudget::Lease> held(budget.reserve(60));
    // 500 is more than the whole budget of 100, so this request has to wait until nothing else is
    // reserved.
    std::thread big([&] {
        const PictureBudget::Lease lease = budget.reserve(500);
        running = true;
    });
    // Time for the thread to reach reserve(). If it starts late, running is still false and the
    // check holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(running);
    // Must come before the join: the thread waits for this lease, and joining first would never
    // return.
    held.reset();
    big.join();
    EXPECT_TRUE(running);
    // The oversized lease counts as the full budget: the peak is 100, not 500 or 560.
    EXPECT_EQ(budget.peak(), 100u);
}

// An 8000 x 8000 RGBA picture of 16 bits a channel: half a megabyte of PNG,
// half a gigabyte of pixels.
void writeHugePng(const std::filesystem::path& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    const int size = 8000;
    png_set_IHDR(png, info, size, size, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_strategy(png, 3); // Z_RLE: quick on long runs
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Four channels of two bytes make 64,000 bytes a row. Only one row is held at a time, so the
    // test does not need the picture's memory itself.
    std::vector<std::uint8_t> row(std::size_t(size) * 8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Covers the centre but no corner, which is what the colour checks on the converted
            // picture rely on.
            const bool band = y >= 2000 && y < 6000 && x >= 1000 && x < 7000;
            const std::uint8_t value[4] = {band ? std::uint8_t(200) : std::uint8_t(20), 90,
                                           band ? std::uint8_t(30) : std::uint8_t(180), 255};
            // Both bytes of a sample get the same value, so byte order does not matter and cutting
            // to 8 bits gives the value back.
            for (int c = 0; c < 4; ++c)
                row[std::size_t(x) * 8 + std::size_t(c) * 2] = row[std::size_t(x) * 8 + std::size_t(c) * 2 + 1] =
                    value[c];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

TEST(PictureToolTest, HugePictureIsConvertedWithinTheMemoryBudget)
{
    TestPackage package;
    writeHugePng(package.folder() / "huge.png");
    package.addMissing("huge.png", "image/png"); // written above
    package.addPage("page-1.html", "<div><img alt=\"huge\" src=\"huge.png\" /></div>");
    package.write();

    const pid_t child = fork();
    // The child ends through exec or _exit, so it never runs the test program's own exit handlers
    // or returns into the tests.
    if (child == 0) {
        if (chdir(package.folder().c_str()) != 0)
            _exit(127);
        execl(MOBIBUILD_PATH, MOBIBUILD_PATH, "content.opf", "-c1", "-o", "tmp.mobi", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the resource use of this one child, where getrusage would mix in other
    // children.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_LT(usage.ru_maxrss, 500L * 1024) << "peak memory in KB";

    const std::string file = TestPackage::readFile(package.folder() / "tmp.mobi");
    MobiReader kf8(std::vector<std::uint8_t>(file.begin(), file.end()), MobiPart::Kf8);
    ASSERT_TRUE(kf8.parsed());
    ASSERT_FALSE(kf8.resources().empty());
    const std::string picture = kf8.resources().back();
    int width = 0, height = 0, channels = 0;
    // Asks for three channels whatever the file holds, so the pixel arithmetic below can count on
    // three bytes.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(picture.data()), static_cast<int>(picture.size()),
                              &width, &height, &channels, 3),
        stbi_image_free);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(width, kScreenPictureWidth);
    // The picture is square, so the screen's width bounds both sides.
    EXPECT_EQ(height, kScreenPictureWidth);
    // The orange band in the middle, the blue around it.
    const stbi_uc* middle = pixels.get() + (std::size_t(height / 2) * std::size_t(width) + std::size_t(width / 2)) * 3;
    // Drawn as 200 and 30 in the band and 20 and 180 around it; the wide margins leave room for
    // JPEG losses.
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[2], 80);
    EXPECT_LT(pixels.get()[0], 80);
    EXPECT_GT(pixels.get()[2], 130);
}

} // namespace
