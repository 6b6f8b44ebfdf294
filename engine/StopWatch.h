// SPDX-License-Identifier: AGPL-3.0-or-later
// Lets a stop reach MuPDF inside one page: while it lives, a thread asks the
// callback every kPollInterval whether a stop was requested and, once one
// was, sets the cookie's abort flag, which MuPDF reads as it interprets a
// page. So Stop does not wait for a slow page to finish.
//
// Made and destroyed on the worker thread; the callback's IsStopRequested
// is then called from the watching thread too.
#pragma once

#include "engine/PDFParser.h"

#include <chrono>
#include <thread>

#include <mupdf/fitz.h>

namespace engine
{

class StopWatch
{
  public:
    static constexpr std::chrono::milliseconds kPollInterval{20};

    // Watches callback (may be null: then nothing is watched) for cookie,
    // which must outlive the watch.
    StopWatch(IPDFParserCallback* callback, fz_cookie& cookie);
    // Ends the watching thread and waits for it.
    ~StopWatch();
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

  private:
    std::jthread watcher_;
};

} // namespace engine
