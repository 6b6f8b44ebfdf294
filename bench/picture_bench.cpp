// SPDX-License-Identifier: AGPL-3.0-or-later
// Picture path benchmark: writes the packages bench/mobi.sh times mobibuild
// on, and measures the reference the picture path is held to.
//
//   folvara-picture-bench DIR
//
// DIR/scans:     12 grey page scans of 2544x3300 (paper grain and lines of
//                word-like strokes) as one-channel JPEGs, a page each, the
//                way a CBZ of scans becomes a package.
// DIR/huge:      three 8000x8000 RGBA PNGs of 16 bits a channel.
// DIR/huge-one:  one of them.
// Then prints the reference: libjpeg-turbo decoding the 12 scans at full
// size and encoding each once at the screen size (1264x1639), one core.
#include "mobi/ImageConverter.h"
#include "mobi/JpegEncoder.h"
#include "mobi/PictureDecoder.h"

#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace folvara::mobi;
using Clock = std::chrono::steady_clock;

namespace
{

// Page size and number of the generated scans. The sizes are ints, so a product of the two is
// widened to std::size_t before it sizes or indexes a buffer.
constexpr int kScanWidth = 2544, kScanHeight = 3300, kScans = 12;

// Replaces whatever the path held before, so a second run into the same DIR starts each file
// afresh. Binary mode keeps JPEG bytes and the \r\n line ends as given. The folder has to exist
// already; main creates the folders first.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Draws one page from arithmetic on x, y and seed plus a generator seeded with the same number, so
// a seed gives the same page on each run and timings stay comparable. Different seeds shift the
// strokes and the grain, which keeps the pages from being copies of one another.
Pixels scan(int seed)
{
    Pixels page{std::vector<std::uint8_t>(std::size_t(kScanWidth) * kScanHeight), kScanWidth, kScanHeight, 1};
    std::mt19937 random(seed);
    for (int y = 0; y < kScanHeight; ++y) {
        // Rows 201 to 3099 carry text in bands: 34 rows of strokes, then 30 blank ones, repeating
        // every 64 rows.
        const bool line = y > 200 && y < 3100 && y % 64 < 34;
        for (int x = 0; x < kScanWidth; ++x) {
            const bool margin = x < 220 || x > 2320;
            // The first test leaves a 9-pixel gap between words every 99 columns: with seed 0, x
            // from 297 to 305 gives x / 9 = 33, a multiple of 11, so it stays blank. The second
            // darkens 6 of every 19 columns along a slant. For seed 0, y = 256 and x = 227, 227 /
            // 9 = 25 leaves 3, and 1589 + 768 = 2357 leaves 1 modulo 19, which is below 6: a
            // stroke.
            const bool stroke = line && !margin && (x / 9 + seed) % 11 != 0 && ((x * 7 + y * 3 + seed) % 19 < 6);
            // The remainder is taken while the number is still unsigned, then moved to -10..10.
            // Strokes thus end up at 20..40 and paper at 218..238, inside a byte without clamping.
            // A wider grain would need a clamp.
            const int grain = int(random() % 21) - 10;
            page.data[std::size_t(y) * kScanWidth + std::size_t(x)] =
                static_cast<std::uint8_t>(stroke ? 30 + grain : 228 + grain);
        }
    }
    return page;
}

// A package of pages that each show one picture.
void writePackage(const fs::path& folder, const std::vector<std::string>& pictures, const char* mediaType)
{
    // The three lists grow in the same loop, so the manifest, the reading order and the contents
    // name the same pages in the same order.
    std::string manifest, spine, navigation;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string page = "page-" + std::to_string(i + 1);
        writeFile(folder / (page + ".html"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                  "<head><title></title><link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\"/></head>"
                  "<body><div style=\"text-align:center;\"><img alt=\"img\" src=\"" +
                      pictures[i] + "\" /></div></body></html>\r\n");
        // Two entries a picture, the page and the image it shows. The ids page-N and picture-N
        // cannot clash with each other or with the fixed ids ncx and styles.
        manifest += "<item id=\"" + page + "\" href=\"" + page + ".html\" media-type=\"application/xhtml+xml\" />\r\n" +
                    "<item id=\"picture-" + std::to_string(i + 1) + "\" href=\"" + pictures[i] + "\" media-type=\"" +
                    mediaType + "\" />\r\n";
        // The idref has to equal the page's manifest id, which is why both are built from the same
        // string.
        spine += "<itemref idref=\"" + page + "\" />\r\n";
        // The navPoint ids count from 0 and playOrder from 1: the first page is n0 with playOrder
        // 1.
        navigation += "<navPoint id=\"n" + std::to_string(i) + "\" playOrder=\"" + std::to_string(i + 1) +
                      "\"><navLabel><text>" + page + "</text></navLabel><content src=\"" + page +
                      ".html\" /></navPoint>\r\n";
    }
    writeFile(folder / "styles.css", "p{margin:0}\r\n");
    writeFile(folder / "toc.ncx", "<?xml version='1.0' encoding='utf-8'?>\r\n<ncx "
                                  "xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><head></head>"
                                  "<docTitle><text>Bench</text></docTitle><navMap>\r\n" +
                                      navigation + "</navMap></ncx>");
    // Written after the loop because it embeds the finished manifest and spine. The spine's toc
    // attribute points at the manifest id ncx, so the two must change together.
    writeFile(folder / "content.opf",
              "<?xml version='1.0' encoding='utf-8'?>\r\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
              "unique-identifier=\"id\" version=\"2.0\">\r\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
              "<dc:title>Bench</dc:title><dc:language>en</dc:language></metadata>\r\n<manifest>\r\n"
              "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n"
              "<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n" +
                  manifest + "</manifest>\r\n<spine toc=\"ncx\">\r\n" + spine + "</spine>\r\n</package>\r\n");
}

// Streams the picture to disk a row at a time: the whole image would take 8000 * 8000 * 8 =
// 512,000,000 bytes, while the buffer here holds 64,000. The seed only changes the disc's radius:
// 2000, 2300 and 2600 pixels for seeds 0, 1 and 2.
void writeHugePng(const fs::path& path, int seed)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    const int size = 8000;
    png_set_IHDR(png, info, size, size, 16, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Has to be set before rows are written. Within a row the colour changes only at the edge of
    // the disc and at column 400.
    png_set_compression_strategy(png, 3); // Z_RLE: the rows are long runs
    png_write_info(png, info);
    // Four channels of two bytes make 8 bytes a pixel.
    std::vector<std::uint8_t> row(std::size_t(size) * 8);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool disc =
                (x - 4000) * (x - 4000) + (y - 4000) * (y - 4000) < (2000 + seed * 300) * (2000 + seed * 300);
            // Red and blue tell the disc from its background, green rises with y (at most 7999 * 8
            // = 63992, so it fits 16 bits), and the first 400 columns are partly transparent, so
            // the alpha channel carries real content.
            const std::uint16_t value[4] = {std::uint16_t(disc ? 52000 : 9000), std::uint16_t(y * 8),
                                            std::uint16_t(disc ? 7000 : 47000), std::uint16_t(x < 400 ? 30000 : 65535)};
            for (int c = 0; c < 4; ++c) {
                // PNG stores 16-bit samples with the high byte first: 52000 becomes 203, then 32.
                // Writing the bytes one by one gives this order on any machine.
                row[std::size_t(x) * 8 + std::size_t(c) * 2] = std::uint8_t(value[c] >> 8);
                row[std::size_t(x) * 8 + std::size_t(c) * 2 + 1] = std::uint8_t(value[c]);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    // Frees both libpng structures but leaves the file open, since png_init_io only borrows it;
    // hence the separate fclose.
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// Full-size decode with libjpeg-turbo, as a reader of the file would.
Pixels decodeFull(const std::string& file)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from the string's memory, so the file must stay alive and unchanged
    // until decoding has finished.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output sizes are valid only after jpeg_start_decompress, so the buffer is made here and
    // not after the header. A grey scan has one component, giving 2544 * 3300 bytes.
    Pixels pixels{std::vector<std::uint8_t>(std::size_t(info.output_width) * info.output_height *
                                            std::size_t(info.output_components)),
                  int(info.output_width), int(info.output_height), info.output_components};
    while (info.output_scanline < info.output_height) {
        // Rows are packed without padding: in a grey scan, row 10 starts at byte 25440.
        // jpeg_read_scanlines advances output_scanline, which moves both this offset and the loop.
        JSAMPROW row = pixels.data.data() +
                       std::size_t(info.output_scanline) * info.output_width * std::size_t(info.output_components);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// One plain encode: libjpeg's defaults at quality 85.
std::size_t encodeOnce(const Pixels& pixels)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Starting from null and 0 lets libjpeg allocate the output and enlarge it as needed. The
    // memory then belongs to this function, which frees it after the compressor is destroyed.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(pixels.width);
    info.image_height = JDIMENSION(pixels.height);
    info.input_components = pixels.channels;
    // Must be set before jpeg_set_defaults, which picks the JPEG's own colour space from it.
    // Pixels must have one channel or three.
    info.in_color_space = pixels.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row but only reads it, so the cast does not let the picture
        // change.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data.data() + std::size_t(info.next_scanline) *
                                                                     std::size_t(pixels.width * pixels.channels));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return size;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// CPU time of the calling thread alone; time spent waiting or on other threads is not in it. Only
// the difference between two calls means anything.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: folvara-picture-bench DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path scans = root / "scans", huge = root / "huge", hugeOne = root / "huge-one";
    for (const fs::path& folder : {scans, huge, hugeOne})
        fs::create_directories(folder);

    // The JPEG bytes stay in memory after being written, so the reference below times decoding
    // without any disk reads.
    std::vector<std::string> files, names;
    for (int i = 0; i < kScans; ++i) {
        Bytes jpeg;
        encodeJpeg(scan(i), {90, false}, jpeg);
        files.emplace_back(jpeg.begin(), jpeg.end());
        names.push_back("scan-" + std::to_string(i + 1) + ".jpg");
        writeFile(scans / names.back(), files.back());
    }
    writePackage(scans, names, "image/jpeg");

    for (int i = 0; i < 3; ++i)
        writeHugePng(huge / ("huge-" + std::to_string(i + 1) + ".png"), i);
    writePackage(huge, {"huge-1.png", "huge-2.png", "huge-3.png"}, "image/png");
    // Overwriting allows a second run into the same DIR; without the option copy_file would fail
    // on the existing copy.
    fs::copy_file(huge / "huge-1.png", hugeOne / "huge-1.png", fs::copy_options::overwrite_existing);
    writePackage(hugeOne, {"huge-1.png"}, "image/png");

    // The reference, best of three runs, in wall time and in CPU time (the
    // figure that holds on a busy machine).
    double bestDecode = 1e9, bestEncode = 1e9, bestCpu = 1e9;
    // Each run sums all scans, and each of the three figures keeps its own minimum. Decode sums of
    // 0.50, 0.48 and 0.52 s with encode sums of 0.20, 0.22 and 0.21 s give 0.48 + 0.20 = 0.68 s
    // wall, though no single run took that.
    for (int run = 0; run < 3; ++run) {
        Clock::duration decode{}, encode{};
        double cpu = 0;
        for (const std::string& file : files) {
            const auto start = Clock::now();
            const double cpuStart = threadSeconds();
            const Pixels full = decodeFull(file);
            decode += Clock::now() - start;
            cpu += threadSeconds() - cpuStart;
            const auto [width, height] = fitInside(full.width, full.height, kScreenPictureWidth, kScreenPictureHeight);
            const Pixels screen = resizePixels(full, width, height); // not timed: not libjpeg's work
            // Fresh start values leave the resize out of both the wall and the CPU sums.
            const auto encodeStart = Clock::now();
            const double cpuEncodeStart = threadSeconds();
            encodeOnce(screen);
            encode += Clock::now() - encodeStart;
            cpu += threadSeconds() - cpuEncodeStart;
        }
        bestDecode = std::min(bestDecode, seconds(decode));
        bestEncode = std::min(bestEncode, seconds(encode));
        bestCpu = std::min(bestCpu, cpu);
    }
    std::printf("libjpeg-turbo reference: decode %d scans of %dx%d %.3f s + encode each once at 1264x1639 %.3f s "
                "= %.3f s wall, %.3f s CPU\n",
                kScans, kScanWidth, kScanHeight, bestDecode, bestEncode, bestDecode + bestEncode, bestCpu);
    // The same two sums again, wall before CPU, as bare numbers that a script can pick out by the
    // first word.
    std::printf("reference-seconds %.4f %.4f\n", bestDecode + bestEncode, bestCpu);
    return 0;
}
