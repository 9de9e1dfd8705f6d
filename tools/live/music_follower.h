// Keeps the music with the demo clock in the live build. While the clock is
// held the music is held; while it plays, a gap of more than TOLERANCE (a
// seek, a loop, a slow device) moves the music to the clock's time, and a
// smaller one is the pull that draws the clock towards the sound card's
// position (music_clock.h adds it to each frame's step). The output is kept
// about AHEAD seconds ahead; the position is the clip offset last moved to
// plus the bytes the card has taken since. Uses the output and the clip;
// owns neither. Main thread.
#pragma once

#include "music_output.h"

#include "resman/gpu_records.h"
#include "sync_timer.h"

class MusicFollower {
public:
    static constexpr double TOLERANCE = 0.040;
    // The share of the gap between clock and music closed each frame.
    static constexpr double FOLLOW_RATE = 0.1;
    // How much music the stream holds ahead of the device: enough for a slow
    // frame, little enough that moving the music copies little.
    static constexpr double AHEAD = 0.5;

    // output: null when there is no sound card, and then nothing is followed.
    MusicFollower(MusicOutput* output, const AudioClip& clip);

    // Seconds to add to the clock's next step to draw it towards the music:
    // a share of the gap while both play and the gap is within TOLERANCE, else 0.
    double pull(const SyncTimer& timer) const;
    // After the timer's update each frame: holds, resumes or moves the music.
    void follow(const SyncTimer& timer);
    // Seconds into the clip the card has taken data up to; negative when nothing is queued.
    double position() const;

private:
    bool usable() const { return output_ && clip_.data && clip_.spec.freq > 0; }
    bool in_clip(double seconds) const;
    void queue_from(double seconds);
    // The bytes of the clip from `from` that bring the output up to AHEAD, when it holds `held`.
    size_t wanted(size_t from, size_t held) const;
    // Puts more of the clip into the output while it holds less than AHEAD.
    void top_up();

    MusicOutput* output_;
    const AudioClip& clip_;
    size_t frame_bytes_;
    double start_ = 0.0;
    size_t first_ = 0;  // the clip byte the music was last moved to
    size_t queued_ = 0; // bytes put into the output since then
    bool synced_ = false;
    bool held_ = false;
};
