// SPDX-License-Identifier: AGPL-3.0-or-later
#include "layout/Runs.h"

#include <algorithm>
#include <cmath>

namespace folvara::layout
{

// The end index carries over between starts, as sorted values never shrink a run's reach, so the
// scan is linear.
Run DensestRun(std::span<const float> values, float width, std::size_t lastBegin)
{
    Run best;
    for (std::size_t begin = 0, end = 0; begin <= lastBegin && begin < values.size(); ++begin) {
        end = std::max(end, begin + 1);
        while (end < values.size() && std::fabs(values[end] - values[begin]) <= width)
            ++end;
        // Strict comparison keeps the earliest run on a tie: 1, 1.2, 3, 3.1 with width 0.5 gives
        // {0, 2}.
        if (end - begin > best.count)
            best = Run{begin, end - begin};
    }
    return best;
}

} // namespace folvara::layout
