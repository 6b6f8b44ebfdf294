// SPDX-License-Identifier: AGPL-3.0-or-later
// Helpers for the engine's tests: a host that records every call the engine
// makes, and a page loaded into a display list for the capture functions.
// TemporaryFolder comes with them.
#pragma once

#include "engine/MuPdf.h"
#include "engine/PDFParser.h"
#include "tests/support/TemporaryFolder.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Records the calls as text ("BeginFile 0", "ReportPageCount 5", ...), hands
// out an OEBPS folder that it creates, and asks for a stop after
// stopAfterPages progress reports (never when negative).
class RecordingHost final : public IParseWrapperCallback
{
  public:
    explicit RecordingHost(std::filesystem::path oebpsFolder) : oebps(std::move(oebpsFolder)) {}

    void GetOutputFolder(std::string& folder) override;
    void GetOptions(ConversionOptions& options) override;
    void BeginFile(std::int32_t index) override;
    std::int32_t ReportProgress(std::int32_t pagesDone) override;
    std::int32_t ReportPageCount(std::int32_t pageCount) override;
    void EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                 const ConversionStatus& status) override;
    bool IsStopRequested() override;
    // Hands out the passwords in order, one per attempt; none once they are
    // used up. Each request is recorded ("GetPassword 1").
    bool GetPassword(const std::string& sourcePath, int attempt, std::string& password) override;
    void ReportMessage(const std::string& message) override { messages.push_back(message); }

    std::filesystem::path oebps;
    std::vector<std::string> passwords;
    std::vector<std::string> messages; // MuPDF's, as reported
    bool createFolder = true;          // false: hands out the folder without making it
    ConversionOptions options;         // what GetOptions hands out; without MakeSink the OEBPS writer
    int stopAfterPages = -1;
    std::atomic<bool> stopNow = false; // set from another thread: a stop requested at once
    std::vector<std::string> calls;
    ConversionStatus lastStatus;
    std::atomic<int> progressReports = 0; // read by the engine's stop watch too
};

// The files in folder, sorted by name.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// A MuPDF context of its own for one test, with the document handlers
// registered. Throws std::runtime_error when none can be made.
using Context = std::unique_ptr<fz_context, void (*)(fz_context*)>;
Context NewContext();

// One page of a document opened with MuPDF and recorded into a display list.
class LoadedPage
{
  public:
    LoadedPage(const std::string& path, int index);
    ~LoadedPage();
    LoadedPage(const LoadedPage&) = delete;
    LoadedPage& operator=(const LoadedPage&) = delete;

    fz_context* Context() const { return ctx_; }
    fz_display_list* List() const { return list_; }
    fz_rect Bounds() const { return bounds_; }

  private:
    void Close();

    fz_context* ctx_ = nullptr;
    fz_document* document_ = nullptr;
    fz_display_list* list_ = nullptr;
    fz_rect bounds_{};
};
