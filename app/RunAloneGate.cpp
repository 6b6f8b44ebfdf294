// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/RunAloneGate.h"

#include <chrono>

namespace folvara::app
{

namespace
{

// How often a waiting file looks whether the run was stopped.
constexpr std::chrono::milliseconds kStopPollInterval{50};

} // namespace

template <typename Ready> void RunAloneGate::WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready)
{
    while (!ready() && !stopRequested_)
        changed_.wait_for(lock, kStopPollInterval);
}

bool RunAloneGate::Enter()
{
    std::unique_lock lock(mutex_);
    WaitUntil(lock, [this] { return waitingAlone_ == 0 && !aloneRunning_; });
    if (stopRequested_)
        return false;
    ++running_;
    return true;
}

void RunAloneGate::RunAlone()
{
    std::unique_lock lock(mutex_);
    // Not counted while waiting, so two heavy files never wait for each other.
    --running_;
    ++waitingAlone_;
    WaitUntil(lock, [this] { return running_ == 0 && !aloneRunning_; });
    --waitingAlone_;
    ++running_;
    if (!stopRequested_)
        aloneRunning_ = true;
    changed_.notify_all();
}

void RunAloneGate::Leave()
{
    const std::lock_guard lock(mutex_);
    --running_;
    if (running_ == 0)
        aloneRunning_ = false;
    changed_.notify_all();
}

} // namespace folvara::app
