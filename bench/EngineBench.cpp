// SPDX-License-Identifier: AGPL-3.0-or-later
// Drives the engine directly, for the engine benchmarks (bench/engine.sh):
//
//   folvara-engine-bench documents DIR
//       writes the benchmark documents into DIR: text-200.pdf, text-2000.pdf
//       (45 lines of text a page) and pictures-200.pdf (text and 4 pictures
//       a page)
//   folvara-engine-bench convert FILE OEBPS_DIR [--ignore-images] [--reflow]
//       converts FILE into OEBPS_DIR through the per-file step (the line
//       writer, or the reflow layout in front of it) and prints
//       "pages N seconds S status CODE"
#include "engine/PDFParser.h"
#include "layout/ReflowSink.h"
#include "oebps/EPubHtmlGenerator.h"
#include "tests/support/DocumentFixtures.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{

// Writes PDF fixtures or times one conversion, as the command line asks. Convert hands a BenchHost
// to ConvertJobItem; the host supplies folder and options, and keeps the reported pages and
// outcome in pages and status for Convert to print afterwards. main turns the outcome into the
// exit code: 0 for done, 1 for a failed conversion, 2 for wrong usage or an exception.
class BenchHost final : public IParseWrapperCallback
{
  public:
    BenchHost(std::string folder, bool ignoreImages, bool reflow)
        : folder_(std::move(folder)), ignoreImages_(ignoreImages), reflow_(reflow)
    {
    }

    void GetOutputFolder(std::string& folder) override
    {
        std::filesystem::create_directories(folder_);
        folder = folder_;
    }
    void GetOptions(ConversionOptions& options) override
    {
        options.NcxKind = 2;
        options.IgnoreImages = ignoreImages_ ? 1 : 0;
        if (!reflow_) {
            options.MakeSink = MakeOebpsWriter;
            return;
        }
        // As the application chains them: the layout in front of the writer.
        options.MakeSink = [](const ConversionOptions& final) -> std::unique_ptr<folvara::model::PageSink> {
            auto writer = std::make_unique<CEPubHtmlGenerator>(final);
            // Taken while writer still points at the object. Moving the unique_ptr hands over
            // ownership without moving the writer itself, so flow stays bound to the same writer
            // inside the sink.
            folvara::model::FlowSink& flow = writer->FlowInput();
            return std::make_unique<folvara::layout::ReflowSink>(std::move(writer), flow);
        };
    }
    void BeginFile(std::int32_t) override {}
    // Stores and returns the count in one step; each call replaces the last, so the printed figure
    // is the latest report.
    std::int32_t ReportProgress(std::int32_t pagesDone) override { return pages = pagesDone; }
    std::int32_t ReportPageCount(std::int32_t) override { return 0; }
    void EndFile(const std::string&, std::int32_t, std::int32_t, const ConversionStatus& result) override
    {
        // result is only borrowed for the call, so a copy is kept for Convert.
        status = result;
    }
    bool IsStopRequested() override { return false; }

    int pages = 0;
    ConversionStatus status;

  private:
    std::string folder_;
    bool ignoreImages_;
    bool reflow_;
};

int WriteDocuments(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // The numbers are pages, lines a page and pictures a page.
    fixtures::WriteLongDocument((folder / "text-200.pdf").string(), {200, 45, 0});
    fixtures::WriteLongDocument((folder / "text-2000.pdf").string(), {2000, 45, 0});
    fixtures::WriteLongDocument((folder / "pictures-200.pdf").string(), {200, 30, 4});
    return 0;
}

int Convert(const std::string& file, const std::string& folder, bool ignoreImages, bool reflow)
{
    BenchHost host(folder, ignoreImages, reflow);
    const auto start = std::chrono::steady_clock::now();
    // Whatever the callbacks do meanwhile, such as creating the output folder, counts in the
    // measured time.
    ConvertJobItem(host, file, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The temporary string behind c_str() lives until the end of the whole statement, so printf
    // can still read it.
    std::printf("pages %d seconds %.3f status %s\n", host.pages, elapsed.count(),
                Succeeded(host.status.code) ? "ok"
                                            : ("failed: kind " + std::to_string(static_cast<int>(host.status.failure)) +
                                               " " + host.status.detail)
                                                  .c_str());
    return Succeeded(host.status.code) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Exactly one folder is accepted; more or fewer arguments end at the usage text.
        if (argc == 3 && std::strcmp(argv[1], "documents") == 0)
            return WriteDocuments(argv[2]);
        if (argc >= 4 && std::strcmp(argv[1], "convert") == 0) {
            bool ignoreImages = false, reflow = false, known = true;
            // Options may come in any order. One unknown word, as in "convert a.pdf out --fast",
            // clears known, and control falls through to the usage text without converting.
            for (int i = 4; i < argc; ++i) {
                ignoreImages = ignoreImages || std::strcmp(argv[i], "--ignore-images") == 0;
                reflow = reflow || std::strcmp(argv[i], "--reflow") == 0;
                known =
                    known && (std::strcmp(argv[i], "--ignore-images") == 0 || std::strcmp(argv[i], "--reflow") == 0);
            }
            if (known)
                return Convert(argv[2], argv[3], ignoreImages, reflow);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Error: %s\n", error.what());
        return 2;
    }
    std::fprintf(stderr, "usage: %s documents DIR | convert FILE OEBPS_DIR [--ignore-images] [--reflow]\n", argv[0]);
    return 2;
}
