/*
 * Works out how far the sound card is in the clip from the bytes put into the output less those
 * still queued, and compares that with the timer. follow() acts on the output: it pauses, requeues
 * or tops up, and keeps start_, first_ and queued_ in step with what was put in, since position()
 * depends on them. pull() changes nothing and gives 0 until follow() has queued once.
 */
#include "music_follower.h"

#include <algorithm>
#include <cmath>

MusicFollower::MusicFollower(MusicOutput* output, const AudioClip& clip)
    : output_(output), clip_(clip), frame_bytes_(static_cast<size_t>(SDL_AUDIO_FRAMESIZE(clip.spec)) > 0
                                                     ? static_cast<size_t>(SDL_AUDIO_FRAMESIZE(clip.spec))
                                                     : 1)
{
}

double MusicFollower::position() const
{
    const size_t left = output_->queued();
    // An empty output, or one holding more than was put in since the last move, gives no position;
    // follow() then queues afresh if the clock is inside the clip.
    if (left == 0 || left > queued_) {
        return -1.0;
    }
    const size_t taken = queued_ - left;
    return start_ + static_cast<double>(taken / frame_bytes_) / static_cast<double>(clip_.spec.freq);
}

size_t MusicFollower::wanted(size_t from, size_t held) const
{
    // At 48000 Hz and 8 bytes a frame, ahead is 192000 bytes: nothing is added until fewer than
    // 96000 are held, then whole frames up to that mark. The early return also keeps both
    // subtractions below from wrapping.
    const size_t ahead = static_cast<size_t>(AHEAD * clip_.spec.freq) * frame_bytes_;
    if (held >= ahead / 2 || from >= clip_.length) {
        return 0;
    }
    return std::min(ahead - held, clip_.length - from) / frame_bytes_ * frame_bytes_;
}

void MusicFollower::queue_from(double seconds)
{
    const size_t frames = clip_.length / frame_bytes_;
    const double wanted_frame = std::floor(std::max(seconds, 0.0) * clip_.spec.freq);
    const size_t first = wanted_frame >= static_cast<double>(frames) ? frames : static_cast<size_t>(wanted_frame);
    start_ = static_cast<double>(first) / clip_.spec.freq;
    first_ = first * frame_bytes_;
    queued_ = wanted(first_, 0);
    output_->restart(clip_.spec, clip_.data + first_, queued_);
    synced_ = true;
}

void MusicFollower::top_up()
{
    const size_t next = first_ + queued_;
    const size_t bytes = wanted(next, output_->queued());
    if (bytes > 0) {
        output_->put(clip_.data + next, bytes);
        queued_ += bytes;
    }
}

// Before the music or past its end there is nothing to follow; the clock keeps its own pace.
bool MusicFollower::in_clip(double seconds) const
{
    return seconds >= 0.0 && seconds * clip_.spec.freq < static_cast<double>(clip_.length / frame_bytes_);
}

double MusicFollower::pull(const SyncTimer& timer) const
{
    if (!usable() || !timer.playing || !synced_ || held_) {
        return 0.0;
    }
    const double clock = timer.time();
    const double music = position();
    // With the clock at 2.000 s and the music at 2.020 s the pull is 0.002 s; a gap beyond
    // TOLERANCE is left to follow().
    if (!in_clip(clock) || music < 0.0 || std::abs(music - clock) > TOLERANCE) {
        return 0.0;
    }
    // The device takes its data in blocks, so the position moves in steps: the
    // clock is drawn towards it a little each frame rather than set to it.
    return (music - clock) * FOLLOW_RATE;
}

void MusicFollower::follow(const SyncTimer& timer)
{
    if (!usable()) {
        return;
    }
    if (!timer.playing) {
        if (!held_) {
            output_->pause();
            held_ = true;
        }
        return;
    }
    const double clock = timer.time();
    const double music = position();
    const bool resume = held_ || !synced_;
    if (!synced_ || (in_clip(clock) && (music < 0.0 || std::abs(music - clock) > TOLERANCE))) {
        queue_from(clock);
    } else {
        top_up();
    }
    // Let go only after the queue is right, so the card does not start on bytes from before a
    // seek.
    if (resume) {
        output_->resume();
        held_ = false;
    }
}
