/*
 * Sorts its own copy of the durations and reads nearest-rank percentiles from it; no frames give
 * all zeros.
 */
#include "frame_stats.h"

#include <algorithm>
#include <cmath>

FrameStats summarise(std::vector<double> seconds, double wall_seconds)
{
    FrameStats stats;
    if (seconds.empty()) {
        return stats;
    }
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double share) {
        // Five frames at share 0.5 give ceil(2.5) = 3, so index 2, the middle one.
        const auto index = static_cast<size_t>(std::ceil(share * static_cast<double>(seconds.size()))) - 1;
        return seconds[std::min(index, seconds.size() - 1)] * 1000.0;
    };
    stats.median_ms = at(0.5);
    stats.p99_ms = at(0.99);
    stats.frames_per_second = wall_seconds > 0.0 ? static_cast<double>(seconds.size()) / wall_seconds : 0.0;
    return stats;
}
