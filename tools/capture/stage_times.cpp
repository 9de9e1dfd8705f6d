/*
 * Sums seconds per stage and prints them, per frame and against the wall time, as a text table.
 */
#include "stage_times.h"

#include <cstdio>

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

StageTimes::StageTimes(std::vector<std::string> names)
{
    for (std::string& name : names) {
        stages_.push_back(Stage{std::move(name), 0.0});
    }
}

std::string StageTimes::summary(uint64_t frames, double wall_seconds) const
{
    // Both are divisors below, so a run without frames or time gives an empty text. As an example,
    // a stage of 2 s over 100 frames and 4 s of wall time prints 20.00 ms/frame and 50.0 %.
    if (frames == 0 || wall_seconds <= 0.0) {
        return {};
    }
    std::string text;
    char line[160];
    for (const Stage& stage : stages_) {
        std::snprintf(line, sizeof line, "  %-22s %7.2f ms/frame  %5.1f %%\n", stage.name.c_str(),
                      1000.0 * stage.seconds / static_cast<double>(frames), 100.0 * stage.seconds / wall_seconds);
        text += line;
    }
    std::snprintf(line, sizeof line, "  %-22s %7.2f ms/frame  (%.1f frames/s; overlapping stages add up past 100 %%)\n",
                  "wall", 1000.0 * wall_seconds / static_cast<double>(frames),
                  static_cast<double>(frames) / wall_seconds);
    text += line;
    return text;
}
