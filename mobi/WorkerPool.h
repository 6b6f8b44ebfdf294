// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once
// The builder's one way of spreading work over the cores.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

namespace folvara::mobi
{

// Hands out job numbers 0, 1, ... jobs-1, each exactly once, to any thread.
class JobQueue
{
  public:
    explicit JobQueue(std::size_t jobs) : jobs_(jobs) {}
    std::optional<std::size_t> take()
    {
        const std::size_t job = next_++;
        return job < jobs_ ? std::optional<std::size_t>(job) : std::nullopt;
    }

  private:
    const std::size_t jobs_;
    std::atomic<std::size_t> next_{0};
};

// Runs `worker` on up to one thread per core (at most 8, and no more than
// `jobs`), the calling thread included, and returns once every copy has.
// The copies share one queue of `jobs` job numbers, so a worker keeps its
// own scratch state across the jobs it takes. `worker` must not throw.
void runWorkers(std::size_t jobs, const std::function<void(JobQueue&)>& worker);

// Calls `job(i)` for every i in [0, jobs) on the workers. `job` must not throw.
void forEachJob(std::size_t jobs, const std::function<void(std::size_t)>& job);

} // namespace folvara::mobi
