// SPDX-License-Identifier: AGPL-3.0-or-later
#include "engine/StopWatch.h"

#include <condition_variable>
#include <mutex>

namespace engine
{

StopWatch::StopWatch(IPDFParserCallback* callback, fz_cookie& cookie)
{
    if (!callback)
        return;
    watcher_ = std::jthread([callback, &cookie](std::stop_token ending) {
        std::mutex mutex;
        // The _any variant is needed for a wait that takes a stop token: a stop request then ends
        // the wait at once instead of after the interval.
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!ending.stop_requested()) {
            // True means the watch is ending; false means the interval has passed and the callback
            // is due to be asked.
            if (wake.wait_for(lock, ending, kPollInterval, [&ending] { return ending.stop_requested(); }))
                return;
            if (callback->IsStopRequested()) {
                // MuPDF reads the flag as a plain int between operations.
                cookie.abort = 1;
                return;
            }
        }
    });
}

StopWatch::~StopWatch()
{
    if (watcher_.joinable()) {
        watcher_.request_stop();
        watcher_.join();
    }
}

} // namespace engine
