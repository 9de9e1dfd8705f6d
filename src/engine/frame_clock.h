// How much time each frame of the run loop advances: the steady wall clock
// (the demo as it plays: the real time between the starts of two frames,
// neither clamped nor smoothed) or a fixed step (a capture: 1 / rate, none for
// the very first frame). Main thread.
#pragma once

#include <chrono>
#include <cstdint>

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // The first reading, taken before the first frame.
    virtual void start() = 0;
    // The seconds this frame advances.
    virtual double step() = 0;
};

class SteadyClock final : public FrameClock {
public:
    void start() override;
    double step() override;

private:
    std::chrono::steady_clock::time_point last_;
};

class FixedStep final : public FrameClock {
public:
    // first: whether the next step is the first of a whole run (0 seconds).
    explicit FixedStep(uint32_t rate, bool first = true) : rate_(rate), first_(first) { }
    void start() override { }
    double step() override;

private:
    uint32_t rate_;
    bool first_;
};
