// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/InOrderResults.h"

#include <utility>

namespace folvara::app
{

void InOrderResults::Publish(std::size_t ordinal, std::function<void()> finish)
{
    const std::lock_guard lock(mutex_);
    waiting_.emplace(ordinal, std::move(finish));
    // If 1 and 2 come first, nothing runs; publishing 0 then runs all three here.
    for (auto next = waiting_.find(next_); next != waiting_.end(); next = waiting_.find(next_)) {
        std::function<void()> step = std::move(next->second);
        waiting_.erase(next);
        ++next_;
        // Runs with the mutex held, so a step that calls Publish would deadlock.
        if (step)
            step();
    }
}

} // namespace folvara::app
