// A progress bar on the terminal: frames done, frames per second and time left,
// redrawn in place on standard error.
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    explicit Progress(uint64_t total);
    void update(uint64_t done);
    void finish();

private:
    uint64_t total_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_;
    uint64_t last_done_ = UINT64_MAX; // the count last drawn
};
