// SPDX-License-Identifier: AGPL-3.0-or-later
// Scans decoded at the size they are stored at, JPEGs that fit the screen
// handed on as they came, and the pool of workers that makes the pictures
// while the pages go on: the same package whatever the number of workers.
#include "base/JpegDecoding.h"
#include "base/JpegEncoding.h"
#include "engine/ConversionRecord.h"
#include "engine/DocumentConverter.h"
#include "engine/MuPdf.h"
#include "engine/PicturePipeline.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

// A page scan: paper of the given level with a little grain, and in colour
// a tint that changes across the page.
Bytes Scan(int width, int height, int components, unsigned char paper, std::uint32_t seed)
{
    Bytes samples(std::size_t(width) * height * components);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        const int tint = components == 3 ? int(i % 3) * int(i / (std::size_t(width) * 3) % 40) : 0;
        samples[i] = static_cast<unsigned char>(paper + tint + int(seed >> 29) - 4);
    }
    return samples;
}

Bytes Jpeg(const Bytes& samples, int width, int height, int components)
{
    Bytes jpeg;
    EXPECT_TRUE(folvara::base::EncodeJpeg(samples.data(), width, height, components, std::ptrdiff_t(width) * components,
                                          {.quality = 90}, jpeg));
    return jpeg;
}

Bytes GreyScanJpeg(int width, int height, unsigned char paper)
{
    return Jpeg(Scan(width, height, 1, paper, 7), width, height, 1);
}

double MeanSample(const folvara::base::DecodedJpeg& picture)
{
    return std::accumulate(picture.samples.begin(), picture.samples.end(), 0.0) / double(picture.samples.size());
}

void WriteComic(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& pages)
{
    const Context owner = NewContext();
    fz_context* ctx = owner.get();
    ASSERT_TRUE(engine::Guarded(ctx, [&] {
        fz_zip_writer* zip = fz_new_zip_writer(ctx, path.c_str());
        for (const auto& [name, bytes] : pages) {
            fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, bytes.data(), bytes.size());
            fz_write_zip_entry(ctx, zip, name.c_str(), buffer, 0);
            fz_drop_buffer(ctx, buffer);
        }
        fz_close_zip_writer(ctx, zip);
        fz_drop_zip_writer(ctx, zip);
    }));
}

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a package, by name.
std::map<std::string, Bytes> PackageFiles(const std::filesystem::path& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

// Converts document into folder with the pipeline's workers, as ConvertFile does.
ConversionStatus Convert(const std::string& document, const std::filesystem::path& folder, std::int32_t format,
                         unsigned workers)
{
    std::filesystem::create_directories(folder);
    const Context owner = NewContext();
    ConversionOptions options;
    options.OutputFolder = folder.string();
    options.NcxKind = 2;
    options.OutputFormat = format;
    options.CoverFromFirstPage = 1;
    auto sink =
        std::make_unique<engine::PicturePipeline>(owner.get(), std::make_unique<CEPubHtmlGenerator>(options), workers);
    ConversionRecord record(owner.get(), options, nullptr, std::move(sink));
    return ConvertDocument(record, document);
}

} // namespace

TEST(ScaledJpegDecoding, GivesThePictureAtTheScaleAskedWithItsLevelsKept)
{
    const Bytes grey = GreyScanJpeg(1000, 1300, 0x70);
    const struct {
        int eighths;
        int width, height; // libjpeg rounds up
    } cases[] = {{8, 1000, 1300}, {4, 500, 650}, {3, 375, 488}, {1, 125, 163}};
    for (const auto& c : cases) {
        folvara::base::DecodedJpeg decoded;
        std::string error;
        ASSERT_TRUE(folvara::base::DecodeJpegScaled(grey.data(), grey.size(), c.eighths, decoded, &error)) << error;
        EXPECT_EQ(decoded.width, c.width) << c.eighths;
        EXPECT_EQ(decoded.height, c.height) << c.eighths;
        EXPECT_EQ(decoded.components, 1);
        EXPECT_NEAR(MeanSample(decoded), 0x70, 2) << c.eighths;
        EXPECT_FALSE(decoded.cutShort);
    }

    // Colour comes back as RGB; data cut short still gives its rows; what is
    // no JPEG says so.
    const Bytes colour = Jpeg(Scan(64, 48, 3, 0x60, 3), 64, 48, 3);
    folvara::base::DecodedJpeg decoded;
    ASSERT_TRUE(folvara::base::DecodeJpegScaled(colour.data(), colour.size(), 8, decoded));
    EXPECT_EQ(decoded.components, 3);
    ASSERT_TRUE(folvara::base::DecodeJpegScaled(grey.data(), grey.size() / 2, 2, decoded));
    EXPECT_TRUE(decoded.cutShort);
    EXPECT_EQ(decoded.height, 325);
    const Bytes garbage(100, 0x41);
    std::string error;
    EXPECT_FALSE(folvara::base::DecodeJpegScaled(garbage.data(), garbage.size(), 8, decoded, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ScaledJpegDecoding, TheScaleIsTheSmallestThatStillCoversTheTarget)
{
    const struct {
        int width, height, atLeastWidth, atLeastHeight, eighths;
    } cases[] = {
        {2544, 3300, 1264, 1640, 4}, // a scan for the reader's screen: half
        {2544, 3300, 1264, 1651, 5}, // one row more than half gives
        {1000, 1000, 100, 100, 1},   // an eighth covers it
        {1000, 1000, 126, 10, 2},    // an eighth is 125 wide
        {800, 600, 800, 600, 8},     // its own size
        {800, 600, 2000, 2000, 8},   // never enlarged
    };
    for (const auto& c : cases)
        EXPECT_EQ(folvara::base::JpegScaleEighths(c.width, c.height, c.atLeastWidth, c.atLeastHeight), c.eighths)
            << c.width << "x" << c.height << " to " << c.atLeastWidth << "x" << c.atLeastHeight;
}

TEST(ScaledScans, AScanLargerThanTheScreenIsStoredAtTheScreensSizeInItsGrey)
{
    TemporaryFolder folder;
    WriteComic(folder / "scan.cbz", {{"001.jpg", GreyScanJpeg(2600, 3400, 0x50)}});
    for (const unsigned workers : {0u, 2u}) {
        const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(workers));
        ASSERT_TRUE(Succeeded(Convert(folder / "scan.cbz", out, OutputFormatMobi, workers).code));
        const Bytes stored = ReadBytes(out / "image-1.jpg");
        folvara::base::DecodedJpeg picture;
        ASSERT_TRUE(folvara::base::DecodeJpegScaled(stored.data(), stored.size(), 8, picture)) << workers;
        EXPECT_EQ(picture.width, 1264) << workers;
        EXPECT_EQ(picture.height, 1653) << workers;
        EXPECT_EQ(picture.components, 1) << workers;
        EXPECT_NEAR(MeanSample(picture), 0x50, 2) << workers;
    }
}

// A scan's grain makes a cover hard to compress: drawn once, it is scaled
// down from that drawing until it keeps within its 100 KB, and stays grey.
TEST(ScaledScans, TheCoverOfAGrainyScanKeepsWithinItsBytesAndStaysGrey)
{
    TemporaryFolder folder;
    WriteComic(folder / "scan.cbz", {{"001.jpg", Jpeg(Scan(2600, 3400, 1, 0x80, 11), 2600, 3400, 1)}});
    ASSERT_TRUE(Succeeded(Convert(folder / "scan.cbz", folder.Path() / "out", OutputFormatMobi, 2).code));
    const Bytes cover = ReadBytes(folder.Path() / "out" / "cover.jpg");
    folvara::base::JpegHeader header;
    ASSERT_TRUE(folvara::base::ReadJpegHeader(cover.data(), cover.size(), header));
    EXPECT_LE(cover.size(), 100u * 1024);
    EXPECT_EQ(header.components, 1);
    EXPECT_LE(header.width, 1264);
    EXPECT_GE(header.width, 1264 / 2);
}

TEST(ScaledScans, AJpegThatFitsTheScreenIsHandedOnAsItCame)
{
    TemporaryFolder folder;
    const Bytes photo = Jpeg(Scan(640, 480, 3, 0x40, 5), 640, 480, 3);
    WriteComic(folder / "photo.cbz", {{"001.jpg", photo}});
    for (const std::int32_t format : {OutputFormatMobi, OutputFormatEpub}) {
        const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(format));
        ASSERT_TRUE(Succeeded(Convert(folder / "photo.cbz", out, format, 2).code));
        EXPECT_EQ(ReadBytes(out / "image-1.jpg"), photo) << format;
    }
}

// Scans in grey and colour, a JPEG that fits the screen, a PNG page, a
// page that is no picture and a scan cut short, converted with no worker, one and several: the pictures'
// numbers, files and pages are the same byte for byte.
TEST(PicturePipeline, GivesTheSamePackageWhateverTheNumberOfWorkers)
{
    TemporaryFolder folder;
    Bytes png;
    {
        const Context owner = NewContext();
        fz_context* ctx = owner.get();
        engine::Pixmap pixmap(ctx);
        fz_buffer* buffer = nullptr;
        ASSERT_TRUE(engine::Guarded(ctx, [&] {
            pixmap.reset(fz_new_pixmap(ctx, fz_device_gray(ctx), 300, 400, nullptr, 0));
            fz_clear_pixmap_with_value(ctx, pixmap.get(), 0x90);
            buffer = fz_new_buffer_from_pixmap_as_png(ctx, pixmap.get(), fz_default_color_params);
        }));
        unsigned char* data = nullptr;
        const std::size_t size = fz_buffer_storage(ctx, buffer, &data);
        png.assign(data, data + size);
        fz_drop_buffer(ctx, buffer);
    }
    const Bytes damaged(4000, 0x42);
    Bytes cutShort = GreyScanJpeg(1800, 2400, 0x30);
    cutShort.resize(cutShort.size() / 2);
    WriteComic(folder / "comic.cbz", {
                                         {"01.jpg", GreyScanJpeg(1800, 2400, 0x60)},
                                         {"02.jpg", Jpeg(Scan(1700, 2300, 3, 0x50, 9), 1700, 2300, 3)},
                                         {"03.jpg", GreyScanJpeg(600, 800, 0x80)},
                                         {"04.png", png},
                                         {"05.jpg", damaged},
                                         {"06.jpg", GreyScanJpeg(2000, 2700, 0x40)},
                                         {"07.jpg", GreyScanJpeg(1900, 2500, 0x70)},
                                         {"08.jpg", cutShort},
                                     });
    std::map<std::string, Bytes> first;
    for (const unsigned workers : {0u, 1u, 3u}) {
        const std::filesystem::path out = folder.Path() / ("out-" + std::to_string(workers));
        const ConversionStatus status = Convert(folder / "comic.cbz", out, OutputFormatMobi, workers);
        ASSERT_TRUE(Succeeded(status.code)) << status.detail;
        EXPECT_EQ(status.unreadablePages, (std::vector<std::int32_t>{5})) << workers;
        const std::map<std::string, Bytes> files = PackageFiles(out);
        EXPECT_TRUE(files.count("image-7.jpg")) << "seven pictures kept, " << workers << " workers";
        if (first.empty())
            first = files;
        else
            EXPECT_TRUE(files == first) << workers << " workers give another package";
    }
}
