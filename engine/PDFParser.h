// SPDX-License-Identifier: AGPL-3.0-or-later
// The engine boundary: the factory, the engine and callback interfaces, the
// host interface the application implements, and the per-file step that
// drives one job item through an engine.
//
// Threads: everything here runs on the conversion worker thread, except
// IsStopRequested, which the engine also calls from a thread of its own that
// watches for a stop while a page is converted; only it may read state
// another thread sets.
// Nothing here throws: failures are status values with a failure kind.
#pragma once

#include "engine/Com.h"
#include "model/ConversionOptions.h"
#include "model/FailureKind.h"

#include <cstdint>
#include <string>
#include <vector>

// {35CF5743-F968-4EDE-A9ED-738A0D334C7D}
inline constexpr IID IID_IPDFParser = {0x35CF5743, 0xF968, 0x4EDE, {0xA9, 0xED, 0x73, 0x8A, 0x0D, 0x33, 0x4C, 0x7D}};

// How one file's engine step ended. code is S_OK, E_ABORT when a stop was
// requested (failure Stopped), or E_FAIL; failure says why (None on
// success) and detail holds its variable part where the kind has one: the
// page number, the system's error, the writer's words.
struct ConversionStatus {
    HRESULT code = S_OK;
    folvara::model::FailureKind failure = folvara::model::FailureKind::None;
    std::string detail;
    // On success, the pages (from 1, ascending) that could not be read;
    // empty when the document converted whole.
    std::vector<std::int32_t> unreadablePages;
};

class IPDFParserCallback : public IUnknown
{
  public:
    virtual std::int32_t ReportProgress(std::int32_t pagesDone) = 0;
    virtual std::int32_t ReportPageCount(std::int32_t pageCount) = 0;
    // Polled by the engine between pages and, from a watching thread, while
    // a page is converted.
    virtual bool IsStopRequested() = 0;
    // Asks for the password that opens sourcePath; attempt counts from 1 and
    // grows after each wrong one. False when none is given. The engine uses
    // the password once and keeps no copy. By default none is given.
    virtual bool GetPassword(const std::string& /*sourcePath*/, int /*attempt*/, std::string& /*password*/)
    {
        return false;
    }
    // One of MuPDF's own warnings or errors about the document, as one line
    // beginning "warning: " or "error: ". By default they are dropped.
    virtual void ReportMessage(const std::string& /*message*/) {}
};

class IPDFParser : public IUnknown
{
  public:
    virtual HRESULT SetCallback(IPDFParserCallback* callback) = 0;
    // Converts sourcePath (UTF-8) into the OEBPS folder outputFolder (UTF-8,
    // existing). Returns S_OK, E_ABORT (stopped) or E_FAIL, and puts into
    // *status, when status is not null, how it ended: the failure, or on
    // success what could not be read of a damaged document.
    virtual HRESULT ConvertFile(const std::string& sourcePath, const std::string& outputFolder,
                                ConversionOptions options, ConversionStatus* status) = 0;
};

// Implemented by the application's conversion controller. Not reference
// counted; it outlives every engine and adapter that points to it.
class IParseWrapperCallback
{
  public:
    // Writes the OEBPS folder's path into folder and makes sure it exists.
    virtual void GetOutputFolder(std::string& folder) = 0;
    // Fills the seven integer members of options.
    virtual void GetOptions(ConversionOptions& options) = 0;
    virtual void BeginFile(std::int32_t index) = 0;
    // Their results are what the engine's callback returns (CPDFParseCallback).
    virtual std::int32_t ReportProgress(std::int32_t pagesDone) = 0;
    virtual std::int32_t ReportPageCount(std::int32_t pageCount) = 0;
    // The engine step for a job item is over; status says how it ended.
    virtual void EndFile(const std::string& sourcePath, std::int32_t index, std::int32_t proceed,
                         const ConversionStatus& status) = 0;
    // May be called from the worker thread and the engine's watching thread at
    // any time; true once the user asked the run to stop.
    virtual bool IsStopRequested() = 0;
    // As IPDFParserCallback::GetPassword and ReportMessage; by default no
    // password is given and the messages are dropped.
    virtual bool GetPassword(const std::string& /*sourcePath*/, int /*attempt*/, std::string& /*password*/)
    {
        return false;
    }
    virtual void ReportMessage(const std::string& /*message*/) {}

  protected:
    ~IParseWrapperCallback() = default;
};

// Sets *object to a new engine (count 1) when iid is IID_IPDFParser, else null.
HRESULT CreatePDFParser(const IID& iid, void** object);

// The per-file step for one Ready job item: BeginFile(index), make an engine,
// GetOutputFolder, GetOptions, ConvertFile, then EndFile(sourcePath, index, 1,
// status). The caller skips items that are not Ready and advances the index.
void ConvertJobItem(IParseWrapperCallback& host, const std::string& sourcePath, std::int32_t index,
                    const IID& engineId = IID_IPDFParser);
