// The live build's clock: the steady wall clock, drawn each frame towards
// where the sound card is in the music (the follower's pull), so the picture
// keeps with what is heard when the device runs a little fast or slow. Seeks,
// loops and pauses move the music instead (MusicFollower::follow, after the
// step). Uses the follower and the timer; owns neither. Main thread.
#pragma once

#include "music_follower.h"

#include "engine/frame_clock.h"
#include "sync_timer.h"

class MusicClock final : public FrameClock {
public:
    MusicClock(const MusicFollower& follower, const SyncTimer& timer) : follower_(follower), timer_(timer) { }
    void start() override { wall_.start(); }
    double step() override { return wall_.step() + follower_.pull(timer_); }

private:
    SteadyClock wall_;
    const MusicFollower& follower_;
    const SyncTimer& timer_;
};
