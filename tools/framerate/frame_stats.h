// Durations of many frames, summed up as the measuring tool reports them.
#pragma once

#include <vector>

struct FrameStats {
    double median_ms = 0.0;
    double p99_ms = 0.0;
    double frames_per_second = 0.0; // over the whole span the frames took
};

// From per-frame durations in seconds and the wall time all of them took.
FrameStats summarise(std::vector<double> seconds, double wall_seconds);
