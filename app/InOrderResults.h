// SPDX-License-Identifier: AGPL-3.0-or-later
// The end of each file of a batch (its book placed under its final name, its
// result reported) in the order of the list, whatever order the files
// finish in: so the results arrive as one after another would give them, and
// two books of the same name get the same unique names.
//
// Threads: any; the finishing steps run one at a time. Never throws (the
// steps must not either).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

namespace folvara::app
{

class InOrderResults
{
  public:
    // The file numbered `ordinal` (0, 1, 2... in list order; every number
    // must come once) is done: `finish` runs now when every earlier file has
    // finished, else later on the thread that finishes the last of those.
    // An empty `finish` only keeps the turn.
    void Publish(std::size_t ordinal, std::function<void()> finish);

  private:
    std::mutex mutex_;
    std::size_t next_ = 0;
    std::map<std::size_t, std::function<void()>> waiting_;
};

} // namespace folvara::app
