// The capture's progress on standard error: on a terminal a bar redrawn in
// place (frames done, frames per second, time left); elsewhere (a log file, a
// pipe) a plain log line every tenth of the work or every 5 seconds, whichever
// comes first, so a log holds a few short lines instead of one endless one.
// Main thread.
#pragma once

#include <chrono>
#include <cstdint>

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    // On a terminal when stderr is one.
    explicit Progress(uint64_t total);
    Progress(uint64_t total, bool terminal);
    void update(uint64_t done);
    void finish();

    // Whether a plain line is due: done crossed another tenth since the last
    // line, or 5 seconds passed since it. Pure, for tests.
    static bool line_due(uint64_t total, uint64_t last_done, uint64_t done, Clock::duration since_last);

private:
    void draw(uint64_t done, Clock::time_point now);

    uint64_t total_;
    bool terminal_;
    Clock::time_point start_;
    Clock::time_point last_draw_;
    uint64_t last_done_ = 0; // the count last drawn
    bool drawn_ = false;
};
