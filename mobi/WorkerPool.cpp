// SPDX-License-Identifier: AGPL-3.0-or-later
#include "mobi/WorkerPool.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace folvara::mobi
{

// Lets several threads draw jobs from one shared queue. The calling thread is one of them, so one
// helper fewer is started, and with no jobs none is.
void runWorkers(std::size_t jobs, const std::function<void(JobQueue&)>& worker)
{
    JobQueue queue(jobs);
    // The core count may be reported as 0 when unknown; the clamp turns that into 1.
    const std::size_t threads = std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), jobs);
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&] { worker(queue); });
    worker(queue);
} // the helpers join here, before the queue goes

void forEachJob(std::size_t jobs, const std::function<void(std::size_t)>& job)
{
    runWorkers(jobs, [&](JobQueue& queue) {
        while (const auto next = queue.take())
            job(*next);
    });
}

} // namespace folvara::mobi
