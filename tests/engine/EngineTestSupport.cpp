// SPDX-License-Identifier: AGPL-3.0-or-later
#include "tests/engine/EngineTestSupport.h"

#include "oebps/EPubHtmlGenerator.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

// The folder is created on request and not in the constructor, so a test can clear createFolder
// and give the engine a path that may not exist.
void RecordingHost::GetOutputFolder(std::string& folder)
{
    calls.push_back("GetOutputFolder");
    if (createFolder)
        std::filesystem::create_directories(oebps);
    folder = oebps.string();
}

void RecordingHost::GetOptions(ConversionOptions& out)
{
    calls.push_back("GetOptions");
    // Fields are copied one by one, so an option that is not listed here keeps the value the
    // caller passed in, whatever the test sets in options.
    out.NcxKind = options.NcxKind;
    out.IgnoreImages = options.IgnoreImages;
    out.IgnoreFontFamily = options.IgnoreFontFamily;
    out.IgnoreFontSize = options.IgnoreFontSize;
    out.IgnoreFontColor = options.IgnoreFontColor;
    out.IgnoreItalic = options.IgnoreItalic;
    out.IgnoreBold = options.IgnoreBold;
    out.CoverFromFirstPage = options.CoverFromFirstPage;
    out.OutputFormat = options.OutputFormat;
    // A test that sets no sink gets the real OEBPS writer; one that sets its own replaces the
    // output side.
    out.MakeSink = options.MakeSink ? options.MakeSink : MakeOebpsWriter;
}

void RecordingHost::BeginFile(std::int32_t index)
{
    calls.push_back("BeginFile " + std::to_string(index));
}

std::int32_t RecordingHost::ReportProgress(std::int32_t pagesDone)
{
    calls.push_back("ReportProgress " + std::to_string(pagesDone));
    // Counts the calls, whatever page number they carry. IsStopRequested compares this count with
    // stopAfterPages.
    ++progressReports;
    return 0;
}

std::int32_t RecordingHost::ReportPageCount(std::int32_t pageCount)
{
    calls.push_back("ReportPageCount " + std::to_string(pageCount));
    return 0;
}

void RecordingHost::EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                            const ConversionStatus& status)
{
    // Just the file name is recorded, because the temporary folder differs from run to run and
    // would make the expected call lists impossible to write down.
    calls.push_back("EndFile " + std::filesystem::path(sourcePath).filename().string() + " " + std::to_string(index) +
                    " " + std::to_string(proceed));
    lastStatus = status;
}

bool RecordingHost::GetPassword(const std::string& /*sourcePath*/, int attempt, std::string& password)
{
    calls.push_back("GetPassword " + std::to_string(attempt));
    // Attempts count from 1. With two passwords, attempt 2 gives passwords[1], while attempt 3
    // returns false, which tells the caller that there is nothing more to try, and leaves password
    // unchanged.
    if (attempt < 1 || static_cast<std::size_t>(attempt) > passwords.size())
        return false;
    password = passwords[attempt - 1];
    return true;
}

bool RecordingHost::IsStopRequested()
{
    // A negative stopAfterPages switches the page limit off, and 0 asks for a stop before any
    // progress. With 2, the answer turns true once two progress calls have come in.
    return stopNow || (stopAfterPages >= 0 && progressReports >= stopAfterPages);
}

std::vector<std::string> FileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // A folder that does not exist gives an empty list instead of an exception, so tests can also
    // ask about output that was never made.
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

Context NewContext()
{
    // The deleter is attached at once, so the context is dropped even when registering the
    // handlers fails and the exception leaves this function.
    Context ctx(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT), fz_drop_context);
    if (!ctx || !engine::Guarded(ctx.get(), [&] { fz_register_document_handlers(ctx.get()); }))
        throw std::runtime_error("cannot make a MuPDF context");
    return ctx;
}

LoadedPage::LoadedPage(const std::string& path, int index)
{
    ctx_ = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx_)
        throw std::runtime_error("cannot make a MuPDF context");
    // Declared outside the guarded block so that the cleanup below can release whatever was made
    // before a failure; the drop functions accept null for the rest.
    fz_page* page = nullptr;
    fz_device* recorder = nullptr;
    const bool loaded = engine::Guarded(ctx_, [&] {
        fz_register_document_handlers(ctx_);
        document_ = fz_open_document(ctx_, path.c_str());
        page = fz_load_page(ctx_, document_, index);
        bounds_ = fz_bound_page(ctx_, page);
        list_ = fz_new_display_list(ctx_, bounds_);
        recorder = fz_new_list_device(ctx_, list_);
        // Records the page's drawing into the display list, which can be replayed after the page
        // itself is gone. Closing the recorder finishes the list and has to come before it is
        // dropped.
        fz_run_page(ctx_, page, recorder, fz_identity, nullptr);
        fz_close_device(ctx_, recorder);
    });
    fz_drop_device(ctx_, recorder);
    fz_drop_page(ctx_, page);
    if (!loaded) {
        // A destructor does not run for an object whose constructor throws, so the members made so
        // far must be released here.
        Close();
        throw std::runtime_error("cannot load page " + std::to_string(index + 1) + " of " + path);
    }
}

LoadedPage::~LoadedPage()
{
    Close();
}

// The context goes last because the other two calls need it. Each exchange leaves null behind, so
// a second call finds nothing to release.
void LoadedPage::Close()
{
    fz_drop_display_list(ctx_, std::exchange(list_, nullptr));
    fz_drop_document(ctx_, std::exchange(document_, nullptr));
    fz_drop_context(std::exchange(ctx_, nullptr));
}
