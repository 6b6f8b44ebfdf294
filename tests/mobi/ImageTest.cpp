// SPDX-License-Identifier: AGPL-3.0-or-later
// Pictures converted for the MOBI 6 part, alone and inside books.
#include "BookSupport.h"

#include "mobi/ImageConverter.h"

#include <stb_image.h>

using namespace folvara::mobi;

namespace
{

// Converts generated pictures and inspects the result at two levels: the JPEG headers for format,
// components and chroma sampling, and the decoded pixels for what a reader would see. Pixel checks
// allow some tolerance because JPEG is lossy. The last test builds a whole book and reads it back
// to check how pictures are numbered, scaled and named as the cover. The GIF here gives its
// length, 43, because it contains NUL bytes that would otherwise end the string.
const std::string kTinyGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                           "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                           43);

// The defaults describe a file in which no frame header was found, so a broken JPEG fails the
// checks on its values.
struct JpegFacts {
    bool jfif = false;
    bool baseline = false;
    int components = 0;
    int firstSampling = 0; // 0x22 for 4:2:0, 0x11 for full chroma
};

JpegFacts inspectJpeg(const Bytes& jpeg)
{
    JpegFacts facts;
    // Starts after the two-byte start-of-image marker.
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const int marker = jpeg[i + 1];
        // The stored length counts its own two bytes but not the marker, hence the step of 2 +
        // length at the end of the loop.
        const std::size_t length = (std::size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
        if (marker == 0xE0 && std::string(jpeg.begin() + long(i) + 4, jpeg.begin() + long(i) + 8) == "JFIF")
            facts.jfif = true;
        // Frame headers: 0xC0 is baseline, 0xC1 extended and 0xC2 progressive. After the marker
        // and length come one byte of precision and four of dimensions, so the component count is
        // at offset 9, and the first component's sampling follows its id at offset 11.
        if (marker >= 0xC0 && marker <= 0xC2) {
            facts.baseline = marker == 0xC0;
            facts.components = jpeg[i + 9];
            facts.firstSampling = jpeg[i + 11];
            break;
        }
        i += 2 + length;
    }
    return facts;
}

// Asks for three channels whatever the file holds, so a grey picture comes back with equal red,
// green and blue. A picture that cannot be decoded gives an empty vector.
std::vector<unsigned char> decode(const Bytes& data, int& width, int& height)
{
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &channels, 3);
    std::vector<unsigned char> out;
    if (pixels)
        out.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 3);
    stbi_image_free(pixels);
    return out;
}

TEST(ImageConverterTest, PngBecomesBaselineJfifJpeg)
{
    std::string reason;
    const auto image = convertImage(makePng(120, 80, "flat"), reason);
    ASSERT_TRUE(image) << reason;
    const JpegFacts facts = inspectJpeg(image->data);
    EXPECT_TRUE(facts.jfif);
    EXPECT_TRUE(facts.baseline);
    EXPECT_EQ(facts.components, 3);
    EXPECT_EQ(image->width, 120);
    EXPECT_EQ(image->height, 80);
    int width = 0, height = 0;
    const auto pixels = decode(image->data, width, height);
    // The exact size also proves the decoded dimensions, and it guards the indexing below.
    ASSERT_EQ(pixels.size(), 120u * 80 * 3);
    EXPECT_NEAR(pixels[0], 30, 6);
    EXPECT_NEAR(pixels[1], 120, 6);
    EXPECT_NEAR(pixels[2], 200, 6);
}

TEST(ImageConverterTest, TransparencyIsLaidOnWhite)
{
    std::string reason;
    const auto image = convertImage(makePng(16, 16, "alpha"), reason);
    ASSERT_TRUE(image) << reason;
    int width = 0, height = 0;
    const auto pixels = decode(image->data, width, height);
    ASSERT_FALSE(pixels.empty());
    // 255, 127, 127 is what half-opaque red gives over white: 255 * (1 - 128 / 255) = 127. Over
    // black, green and blue would be near 0.
    EXPECT_NEAR(pixels[0], 255, 6);
    EXPECT_NEAR(pixels[1], 127, 8);
    EXPECT_NEAR(pixels[2], 127, 8);
}

TEST(ImageConverterTest, PicturesOfTextKeepFullResolutionGreyAndHighQuality)
{
    std::string reason;
    const auto text = convertImage(makePng(300, 200, "text"), reason);
    ASSERT_TRUE(text) << reason;
    const JpegFacts facts = inspectJpeg(text->data);
    EXPECT_EQ(facts.components, 1); // black on white needs no colour
    int width = 0, height = 0;
    const auto pixels = decode(text->data, width, height);
    ASSERT_FALSE(pixels.empty());
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Repeats the pattern expected of the "text" picture: strokes 3 pixels wide every 12,
            // in bands of 9 rows with 9 blank rows between. The two must change together.
            const bool ink = (x / 3) % 4 == 0 && (y / 9) % 2 == 0;
            const int value = pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            // Only a pixel on the wrong side of mid-grey counts, so compression noise is tolerated
            // but a lost stroke is not.
            wrong += ink ? value > 128 : value < 128;
        }
    EXPECT_EQ(wrong, 0) << "strokes must stay legible";
}

TEST(ImageConverterTest, ColourLineArtKeepsFullChroma)
{
    std::string reason;
    const auto flat = convertImage(makePng(64, 64, "flat"), reason);
    ASSERT_TRUE(flat);
    // The sampling byte holds the horizontal factor in its high half and the vertical in its low
    // half; 0x22 on the first component means that chroma is stored at half resolution both ways.
    EXPECT_EQ(inspectJpeg(flat->data).firstSampling, 0x11);
    const auto photo = convertImage(makePng(64, 64, "noise"), reason);
    ASSERT_TRUE(photo);
    EXPECT_EQ(inspectJpeg(photo->data).firstSampling, 0x22);
}

TEST(ImageConverterTest, LargePicturesAreMadeToFitTheRecordLimit)
{
    std::string reason;
    const std::string png = makePng(1000, 1000, "noise");
    // Makes sure that the input really is over the limit; otherwise the test would pass without
    // any shrinking.
    ASSERT_GT(png.size(), kMaxImageRecord);
    const auto image = convertImage(png, reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_LE(image->data.size(), kMaxImageRecord);
    EXPECT_LT(image->width, 1000);
    EXPECT_EQ(image->width, image->height);
    EXPECT_TRUE(inspectJpeg(image->data).baseline);
}

TEST(ImageConverterTest, SmallGifAndBaselineJpegAreKeptAsTheyAre)
{
    std::string reason;
    const auto gif = convertImage(kTinyGif, reason);
    ASSERT_TRUE(gif) << reason;
    EXPECT_EQ(std::string(gif->data.begin(), gif->data.end()), kTinyGif);

    // The converter's own output serves as the baseline JPEG. Feeding it back must return
    // identical bytes, as a second encoding would lose quality again.
    const auto jpeg = convertImage(makePng(50, 50, "noise"), reason);
    ASSERT_TRUE(jpeg);
    const std::string jpegFile(jpeg->data.begin(), jpeg->data.end());
    const auto again = convertImage(jpegFile, reason);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data, jpeg->data);
}

TEST(ImageConverterTest, BrokenFilesSayWhy)
{
    std::string reason;
    EXPECT_FALSE(convertImage("just some text", reason));
    EXPECT_EQ(reason, "not a PNG, JPEG, GIF or BMP picture");
    // Half a file still begins with the PNG signature, so it is recognised and fails only in
    // decoding, with the other message.
    const std::string png = makePng(64, 64, "noise");
    EXPECT_FALSE(convertImage(png.substr(0, png.size() / 2), reason));
    EXPECT_NE(reason.find("cannot decode the picture"), std::string::npos) << reason;
}

TEST(BookImageTest, PicturesAreNumberedByFirstUseAndReadBack)
{
    TestPackage package;
    package.addFile("image-1.png", makePng(40, 30, "flat"), "image/png");
    package.addFile("image-2.png", makePng(900, 1200, "flat"), "image/png");
    package.addPage("page-1.html",
                    "<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"image-2.png\" /></div>\r\n"
                    "<p>between</p>\r\n"
                    "<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"image-1.png\" /></div>\r\n"
                    "<p><img src=\"image-2.png\" alt=\"again\"/></p>");
    package.setCover("image-1");
    const BuiltBook book = buildOrFail(package);
    // Three uses of two files: the repeated picture is stored once.
    EXPECT_EQ(book.imageCount, 2u);

    MobiReader reader(book.file);
    ASSERT_TRUE(reader.loaded());
    const auto images = reader.images();
    ASSERT_EQ(images.size(), 2u);
    for (const std::string& image : images) {
        EXPECT_EQ(image.substr(0, 3), "\xFF\xD8\xFF");
        EXPECT_LE(image.size(), kMaxImageRecord);
    }
    const std::string text = reader.text();
    // image-2 comes first; it is larger than a screen and shown scaled.
    const std::size_t first = text.find("<img recindex=\"00001\" align=\"baseline\" width=\"600\" height=\"800\"/>");
    // The first picture shrinks from 900x1200 to 600x800, a factor of 2/3 on both sides; this one
    // is small enough to keep its size.
    const std::size_t second = text.find("<img recindex=\"00002\" align=\"baseline\" width=\"40\" height=\"30\"/>");
    const std::size_t again = text.find("<img recindex=\"00001\"", first + 1);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(again, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, again);
    // The cover offset counts from 0 while recindex counts from 1, so image-1, second in use, is 1
    // here and 00002 in the text.
    EXPECT_EQ(reader.exthNumber(EXTH_COVEROFFSET), 1u);
}

} // namespace
