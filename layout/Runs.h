// SPDX-License-Identifier: AGPL-3.0-or-later
// Runs of sorted measures that lie close together: the edge most lines of a
// column end at, the step most lines of a page take.
#pragma once

#include <cstddef>
#include <span>

namespace folvara::layout
{

struct Run {
    std::size_t begin = 0, count = 0;
};

// Of the runs of values within width of their first value, in values sorted
// either way, that begin at lastBegin or before: the first one holding the
// most values.
Run DensestRun(std::span<const float> values, float width, std::size_t lastBegin);

} // namespace folvara::layout
