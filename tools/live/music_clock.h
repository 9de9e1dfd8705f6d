// The live build's clock: a base clock (the steady wall clock; a fixed step
// for simulated time in tests), drawn each frame towards where the sound card
// is in the music (the follower's pull), so the picture keeps with what is
// heard when the device runs a little fast or slow. Seeks, loops and pauses
// move the music instead (MusicFollower::follow, after the step). Uses the
// base clock, the follower and the timer; owns none. Main thread.
#pragma once

#include "music_follower.h"

#include "engine/frame_clock.h"
#include "sync_timer.h"

class MusicClock final : public FrameClock {
public:
    MusicClock(FrameClock& base, const MusicFollower& follower, const SyncTimer& timer)
        : base_(base), follower_(follower), timer_(timer)
    {
    }
    void start() override { base_.start(); }
    double step() override { return base_.step() + follower_.pull(timer_); }

private:
    FrameClock& base_;
    const MusicFollower& follower_;
    const SyncTimer& timer_;
};
