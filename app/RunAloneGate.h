// SPDX-License-Identifier: AGPL-3.0-or-later
// Lets the files of a batch run side by side, except a heavy one (very many
// pages, or large pictures), which waits until it is the only file running;
// no other file starts until it is done. So memory stays bounded by one
// heavy file or a few ordinary ones.
//
// Threads: any; each file's thread calls Enter, maybe RunAlone, then Leave.
// Every wait ends early once stopRequested is true. Never throws.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace folvara::app
{

class RunAloneGate
{
  public:
    explicit RunAloneGate(const std::atomic<bool>& stopRequested) : stopRequested_(stopRequested) {}

    // Waits while a file runs alone or waits to; false when the run was
    // stopped meanwhile (the file then does not start and must not Leave).
    bool Enter();
    // Called by a file that has entered: waits until every other file has
    // left. Several heavy files take turns.
    void RunAlone();
    // The file is done.
    void Leave();

  private:
    // Waits until ready() holds or the run is stopped.
    template <typename Ready> void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready);

    const std::atomic<bool>& stopRequested_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;      // files entered, not counting those waiting in RunAlone
    int waitingAlone_ = 0; // files in RunAlone, waiting for the others
    bool aloneRunning_ = false;
};

} // namespace folvara::app
