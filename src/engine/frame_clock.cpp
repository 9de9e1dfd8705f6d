/*
 * Real time is the gap between two readings, so start() has to precede the first step().
 */
#include "engine/frame_clock.h"

void SteadyClock::start()
{
    last_ = std::chrono::steady_clock::now();
}

double SteadyClock::step()
{
    const auto now = std::chrono::steady_clock::now();
    const double dt =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count()) / 1000000000.0;
    last_ = now;
    return dt;
}

double FixedStep::step()
{
    if (first_) {
        first_ = false;
        return 0.0;
    }
    // A rate of 50 gives 0.02 seconds.
    return 1.0 / rate_;
}
