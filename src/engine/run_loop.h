// The frame loop every program runs, put together from a clock (how much time
// each frame advances: frame_clock.h), a target (what each frame is drawn into
// and what becomes of it: frame_target.h) and a source (what advances its
// timeline and records each frame: the demo's scene, or a tool's own views).
// Each frame, in the demo's order: the clock's step, the source's advance by
// it, the target's acquisition, the source's recording, the target's
// submission. A program's own per-frame work goes into the hooks. Main thread.
#pragma once

#include "engine/frame_clock.h"
#include "engine/frame_target.h"

#include <cstdint>
#include <functional>

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Moves the timeline on by dt seconds.
    virtual void advance(double dt) = 0;
    // Records the frame at the timeline's present, dt after the last.
    virtual void record(double dt, FrameContext& frame) = 0;
    // True once the source has nothing more to show.
    virtual bool finished() const = 0;
};

struct RunHooks {
    // Asked before each frame; true ends the loop.
    std::function<bool()> stop;
    // Before the clock's step.
    std::function<void()> before_frame;
    // After the source's advance, before the frame is acquired.
    std::function<void(double dt)> after_advance;
    // After submission.
    std::function<void()> after_frame;
};

// Runs frames until the source is finished, a hook stops it, or `limit`
// frames have run (0: no limit); the number of frames run.
uint64_t run_frames(FrameClock& clock, FrameTarget& target, FrameSource& source, const RunHooks& hooks = {},
                    uint64_t limit = 0);
