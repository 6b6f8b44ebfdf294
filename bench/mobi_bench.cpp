// SPDX-License-Identifier: AGPL-3.0-or-later
// MOBI builder benchmark: builds a large generated package (several MB of
// XHTML in the program's own shape, a few hundred pictures) and prints the
// build time, XHTML megabytes per second and the PalmDOC compression ratio,
// each beside a reference measured in the same run:
//  - the same package without pictures (text path alone);
//  - the book's text compressed by an exhaustive optimal PalmDOC parse that
//    may also overlap references (the smallest PalmDOC output there is),
//    and by a plain greedy compressor of the kind most writers use.
//
//   folvara-mobi-bench [PAGE_FILES [PICTURES [KEEP_DIR]]]   (default 60 300)
//
// With KEEP_DIR the two packages are left in KEEP_DIR/with-pictures and
// KEEP_DIR/text-only, for timing the mobibuild tool itself on them.
#include "mobi/BookBuilder.h"
#include "mobi/PalmDocCompressor.h"
#include "mobi/TextRecords.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace folvara::mobi;

namespace
{

// Generates two packages from a fixed random seed, builds a book from each three times and prints
// the fastest build, then runs the text of the picture-free book through three compressors and
// compares sizes and speeds. writePackage fills a folder and returns its XHTML bytes, from which
// main derives the throughput; build returns times, file size and text as a Run. The packages and
// books lie under one root folder, which is removed at the end unless the caller named it.
void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// A write callback for stb_image_write; the context pointer must be the std::string that collects
// the bytes.
void appendToString(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Size and kind follow from index alone, the noise from random. Index 4 is 160 + 4 * 40 = 320 wide
// and 120 + 1 * 30 = 150 high, and a diagram, since 4 % 3 is not 0.
std::string picture(int index, std::mt19937& random)
{
    const int width = 160 + index % 5 * 40, height = 120 + index % 3 * 30;
    std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            if (index % 3 == 0) { // a photograph-like gradient with noise
                // The exclusive or changes only the low four bits, so the value stays within a
                // byte: x * 255 / width is at most 254.
                p[0] = static_cast<unsigned char>(x * 255 / width ^ (random() & 15));
                p[1] = static_cast<unsigned char>(y * 255 / height ^ (random() & 15));
                p[2] = static_cast<unsigned char>((x + y) & 0xFF);
            } else { // a diagram: black strokes on white
                // Strokes are 4 pixels wide, repeat every 36 and shift 4 to the left every 7 rows.
                p[0] = p[1] = p[2] = ((x / 4 + y / 7) % 9 == 0) ? 0 : 255;
            }
        }
    std::string png;
    stbi_write_png_to_func(appendToString, &png, width, height, 3, pixels.data(), width * 3);
    return png;
}

// A package like the program writes: page files of about 100 KB, one span
// class per text style, page anchors, pictures in centred divs.
std::size_t writePackage(const fs::path& folder, int pageFiles, int pictures)
{
    fs::create_directories(folder);
    // The constant seed repeats the same draws in each run, so figures from different runs compare
    // like with like.
    std::mt19937 random(7);
    std::vector<std::string> words;
    // The two accented syllables put bytes outside ASCII into the text, which PalmDOC stores at a
    // higher cost. The 14 in the draw below must match the number of entries.
    const char* syllables[] = {"ka", "lo", "ren", "ti", "ma", "su", "ver", "ne", "dor", "qui", "ä", "é", "st", "ang"};
    for (int i = 0; i < 3000; ++i) {
        std::string word;
        for (int s = 0, n = 1 + int(random() % 4); s < n; ++s)
            word += syllables[random() % 14];
        words.push_back(word);
    }
    auto nextWord = [&] { // roughly Zipf: common words come up often
        // The index is 3000 to the power u, minus 1: u = 0 gives 0 and u = 0.5 gives 54 - 1 = 53,
        // so half of the draws fall on the first 54 words. The min keeps the index inside the list
        // near u = 1.
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        return words[std::min<std::size_t>(words.size() - 1, std::size_t(std::pow(words.size(), u)) - 1)];
    };

    std::string css = "p{margin: 0.25em 0; padding: 0.25em; text-align: justify; text-indent: 0.75em;}\r\n"
                      ".imgdiv{width:100%;text-align:center;}\r\n.imgbase{max-width:100%;height:auto;}\r\n"
                      "p.txtcenter{text-align:center;}\r\np.txtright{text-align:right;}\r\ntd{vertical-align:top;}\r\n";
    // Each property repeats with a period of its own, so the 40 classes differ in their mix: s20
    // becomes Font6 at 13pt, coloured and bold, but not italic.
    for (int s = 39; s >= 0; --s)
        css += "span.s" + std::to_string(s) + " {font-family:\"Font" + std::to_string(s % 7) +
               "\"; font-size:" + std::to_string(9 + s % 8) + "pt;" + (s % 5 == 0 ? " color:#8b0000;" : "") +
               (s % 4 == 1 ? "font-style:italic;" : "") + (s % 6 == 2 ? "font-weight:bold;" : "") + "}\r\n";
    writeFile(folder / "styles.css", css);

    std::size_t xhtmlBytes = 0;
    std::string manifest, spine, navigation;
    int page = 1, pictureNumber = 0;
    for (int file = 0; file < pageFiles; ++file) {
        // A file is named after the first page in it; page runs on across files, which keeps the
        // anchors unique in the whole book.
        const std::string name = "page-" + std::to_string(page) + ".html";
        std::string body;
        // The size is tested only between book pages, so a file passes the limit by up to one
        // page's text and never ends inside a page.
        while (body.size() < 102382) {
            body += "<p><a id=\"page-" + std::to_string(page++) + "\"></a></p>\r\n";
            for (int paragraph = 0; paragraph < 12; ++paragraph) {
                body += "<p>";
                for (int span = 0, spans = 1 + int(random() % 4); span < spans; ++span) {
                    // Each paragraph opens in s3, which makes it the dominant style; later spans
                    // draw from all 40.
                    body += "<span class=\"s" + std::to_string(span == 0 ? 3 : random() % 40) + "\">";
                    for (int w = 0, n = 8 + int(random() % 30); w < n; ++w)
                        body += nextWord() + (w % 11 == 10 ? ", " : " ");
                    body += "</span>";
                }
                body += "</p>\r\n";
            }
            // About a third of the pages get a picture, but every page does while the files left
            // are few for the pictures left. With 60 files and 300 pictures, 60 <= 300 / 4 holds
            // from the start, so the first pages all carry one.
            if (pictureNumber < pictures && (random() % 3 == 0 || pageFiles - file <= (pictures - pictureNumber) / 4)) {
                const std::string image = "image-" + std::to_string(++pictureNumber) + ".png";
                body += "<div style=\"text-align:center;\"><img title=\"img\" alt=\"img\" src=\"" + image +
                        "\" /></div>\r\n";
            }
        }
        const std::string page_file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html  PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
            "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n<html "
            "xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n"
            "<title></title>\r\n<link rel=\"stylesheet\" href=\"styles.css\" "
            "type=\"text/css\"/>\r\n</head>\r\n<body>\r\n" +
            body + "</body>\r\n</html>\r\n";
        writeFile(folder / name, page_file);
        xhtmlBytes += page_file.size();
        // Drops the 5 characters of ".html": page-1.html becomes page-1, the id that manifest and
        // spine must share.
        const std::string id = name.substr(0, name.size() - 5);
        manifest += "<item id=\"" + id + "\" href=\"" + name + "\" media-type=\"application/xhtml+xml\" />\r\n";
        spine += "<itemref idref=\"" + id + "\" linear=\"yes\" />\r\n";
        navigation += "<navPoint id=\"navPoint-" + std::to_string(file) + "\" playOrder=\"" + std::to_string(file + 1) +
                      "\"><navLabel><text>" + id + "</text></navLabel><content src=\"" + name + "\" /></navPoint>\r\n";
    }
    // Goes by pictureNumber, the pictures the pages really refer to, which can be fewer than asked
    // for.
    for (int i = 1; i <= pictureNumber; ++i) {
        writeFile(folder / ("image-" + std::to_string(i) + ".png"), picture(i, random));
        manifest += "<item id=\"image-" + std::to_string(i) + "\" href=\"image-" + std::to_string(i) +
                    ".png\" media-type=\"image/png\" />\r\n";
    }
    writeFile(folder / "toc.ncx",
              "<?xml version='1.0' encoding='utf-8'?>\r\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
              "version=\"2005-1\"><head></head><docTitle><text>Bench</text></docTitle><navMap>\r\n" +
                  navigation + "</navMap></ncx>");
    writeFile(
        folder / "content.opf",
        "<?xml version='1.0' encoding='utf-8'?>\r\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
        "unique-identifier=\"EPB-UUID\" version=\"2.0\">\r\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:title>Bench</dc:title><dc:language>en-gb</dc:language></metadata>\r\n<manifest>\r\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\r\n"
        "<item id=\"styles\" href=\"styles.css\" media-type=\"text/css\" />\r\n" +
            manifest + "</manifest>\r\n<spine toc=\"ncx\">\r\n" + spine + "</spine>\r\n</package>\r\n");
    return xhtmlBytes;
}

// The usual greedy scheme: the longest match at each position, else a
// literal, else a space pair.
std::size_t greedySize(std::string_view piece)
{
    std::size_t size = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t n = piece.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t best = 0;
        for (std::size_t distance = 1; distance <= std::min<std::size_t>(i, 2047); ++distance) {
            std::size_t length = 0;
            // length < distance forbids a match that runs into its own output. In "abcabc" the
            // second half matches at distance 3 with length 3, so the total is 3 literals + 2 = 5
            // bytes.
            while (length < 10 && i + length < n && length < distance && p[i - distance + length] == p[i + length])
                ++length;
            best = std::max(best, length);
        }
        // A reference costs two bytes, so a match of two would gain nothing over plain literals.
        if (best >= 3) {
            size += 2;
            i += best;
        } else if (p[i] == ' ' && i + 1 < n && p[i + 1] >= 0x40 && p[i + 1] <= 0x7F) {
            // Tested before the literal branch, which would also accept the space; here two
            // characters become one byte.
            size += 1;
            i += 2;
        } else if (p[i] == 0 || (p[i] >= 0x09 && p[i] <= 0x7F)) {
            size += 1;
            i += 1;
        } else {
            // Bytes that would be read as codes need a count byte in front, one for up to 8 of
            // them: a two-byte "ä" alone costs 3.
            std::size_t run = 0;
            while (run < 8 && i + run < n && !(p[i + run] >= 0x09 && p[i + run] <= 0x7F))
                ++run;
            size += 1 + run;
            i += run;
        }
    }
    return size;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// CPU time, so that figures stay comparable on a busy machine.
double cpuSeconds(clockid_t clock)
{
    timespec now{};
    // The process clock sums the time of all threads, so it can exceed the wall time; the thread
    // clock counts the calling thread only.
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Run {
    double seconds = 0;
    double cpu = 0;
    std::size_t fileBytes = 0;
    std::string text;
};

Run build(const fs::path& opf)
{
    Run best;
    best.seconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        Diagnostics diagnostics;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        auto book = buildBook(opf, {}, diagnostics);
        if (book) {
            std::ofstream(opf.parent_path() / "bench.mobi", std::ios::binary)
                .write(reinterpret_cast<const char*>(book->file.data()),
                       static_cast<std::streamsize>(book->file.size()));
        }
        // Taken after the book is written to disk, so the write is part of the figure, and before
        // the diagnostics are printed, so that is not.
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        for (const std::string& line : diagnostics.lines())
            std::fprintf(stderr, "%s\n", line.c_str());
        if (!book)
            std::exit(1);
        // Wall time alone picks the round; the CPU time kept is from that same round, not the
        // lowest of the three.
        if (elapsed < best.seconds)
            best = {elapsed, cpu, book->file.size(), book->text};
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const int pageFiles = argc > 1 ? std::atoi(argv[1]) : 60;
    const int pictures = argc > 2 ? std::atoi(argv[2]) : 300;
    const bool keep = argc > 3;
    const fs::path root =
        keep ? fs::path(argv[3]) : fs::temp_directory_path() / ("folvara-mobi-bench-" + std::to_string(::getpid()));
    const std::size_t xhtml = writePackage(root / "with-pictures", pageFiles, pictures);
    const std::size_t xhtmlOnly = writePackage(root / "text-only", pageFiles, 0);

    const Run full = build(root / "with-pictures" / "content.opf");
    const Run text = build(root / "text-only" / "content.opf");
    const double mb = 1024.0 * 1024.0;
    std::printf("package: %d page files, %.2f MB of XHTML, %d pictures; MOBI 6 books, best of 3 builds, %u threads\n",
                pageFiles, xhtml / mb, pictures, std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%-32s %6.3f s wall %6.1f MB/s of XHTML | %6.3f s CPU %6.1f MB/s per core | book %.2f MB\n",
                "build with pictures:", full.seconds, xhtml / mb / full.seconds, full.cpu, xhtml / mb / full.cpu,
                full.fileBytes / mb);
    std::printf("%-32s %6.3f s wall %6.1f MB/s of XHTML | %6.3f s CPU %6.1f MB/s per core | book %.2f MB\n",
                "build, same text, no pictures:", text.seconds, xhtmlOnly / mb / text.seconds, text.cpu,
                xhtmlOnly / mb / text.cpu, text.fileBytes / mb);

    // Compression of the book's text, record by record, side by side.
    PalmDocCompressor ours;
    PalmDocCompressor exhaustive(PalmDocCompressor::kExhaustive, true);
    std::size_t oursSize = 0, bestSize = 0, greedy = 0;
    double oursTime = 0, bestTime = 0, greedyTime = 0;
    // Nothing is carried over between pieces, so a greedySize match cannot reach into an earlier
    // record. The last piece may be shorter; substr stops at the end.
    for (std::size_t start = 0; start < text.text.size(); start += kTextRecordSize) {
        const std::string_view piece = std::string_view(text.text).substr(start, kTextRecordSize);
        Bytes out;
        const double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        ours.compress(piece, out);
        const double t1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        oursSize += out.size();
        out.clear();
        exhaustive.compress(piece, out);
        const double t2 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        bestSize += out.size();
        greedy += greedySize(piece);
        const double t3 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        oursTime += t1 - t0;
        bestTime += t2 - t1;
        greedyTime += t3 - t2;
    }
    const double textMb = text.text.size() / mb;
    // Adding 4095 rounds up: 10000 bytes count as 14095 / 4096 = 3 records. The result agrees with
    // the loop above only while kTextRecordSize is 4096.
    std::printf("text: %.2f MB of MOBI markup in %zu records\n", textMb, (text.text.size() + 4095) / 4096);
    // A ratio is text size over compressed size, so more is better; the last line divides two
    // compressed sizes, where more is worse.
    std::printf("%-34s ratio %.3f  (%zu bytes, %6.1f MB/s CPU, one thread)\n",
                "ours (near-optimal, depth 8):", double(text.text.size()) / double(oursSize), oursSize,
                textMb / oursTime);
    std::printf("%-34s ratio %.3f  (%zu bytes, %6.1f MB/s CPU, one thread)\n",
                "best possible (exhaustive, overlap):", double(text.text.size()) / double(bestSize), bestSize,
                textMb / bestTime);
    std::printf("%-34s ratio %.3f  (%zu bytes, %6.1f MB/s CPU, one thread)\n",
                "plain greedy:", double(text.text.size()) / double(greedy), greedy, textMb / greedyTime);
    std::printf("ours / best size: %.4f (target <= 1.02)\n", double(oursSize) / double(bestSize));

    std::error_code ignored;
    // With an error_code remove_all reports instead of throwing, so a failed clean-up does not
    // change the exit code.
    if (!keep)
        fs::remove_all(root, ignored);
    return 0;
}
