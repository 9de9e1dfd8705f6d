// Where a capture's time goes, stage by stage: seconds summed per stage over
// the frames, printed per frame and as shares of the wall time in the capture's
// summary. Stages that overlap (on other threads, or on the GPU while the CPU
// records) can add up to more than the wall time; the summary says so. Filled
// on the main thread; the writer thread's seconds are handed over at its end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Seconds from start until now on the steady clock.
double seconds_since(std::chrono::steady_clock::time_point start);

class StageTimes {
public:
    struct Stage {
        std::string name;
        double seconds = 0.0;
    };

    // The stages in the order the summary lists them.
    explicit StageTimes(std::vector<std::string> names);

    void add(size_t stage, double seconds) { stages_[stage].seconds += seconds; }
    // Lines of "name  ms per frame  share of the wall time", then the wall time per frame.
    std::string summary(uint64_t frames, double wall_seconds) const;

private:
    std::vector<Stage> stages_;
};
