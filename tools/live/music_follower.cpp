#include "music_follower.h"

#include <algorithm>
#include <cmath>

MusicFollower::MusicFollower(SDL_AudioStream* stream, const AudioClip& clip)
    : stream_(stream), clip_(clip), frame_bytes_(static_cast<size_t>(SDL_AUDIO_FRAMESIZE(clip.spec)) > 0
                                                     ? static_cast<size_t>(SDL_AUDIO_FRAMESIZE(clip.spec))
                                                     : 1)
{
}

double MusicFollower::position() const
{
    const int left = SDL_GetAudioStreamQueued(stream_);
    if (left <= 0 || static_cast<size_t>(left) > queued_) {
        return -1.0;
    }
    const size_t taken = queued_ - static_cast<size_t>(left);
    return start_ + static_cast<double>(taken / frame_bytes_) / static_cast<double>(clip_.spec.freq);
}

void MusicFollower::queue_from(double seconds)
{
    const size_t frames = clip_.length / frame_bytes_;
    const double wanted = std::floor(std::max(seconds, 0.0) * clip_.spec.freq);
    const size_t first = wanted >= static_cast<double>(frames) ? frames : static_cast<size_t>(wanted);
    start_ = static_cast<double>(first) / clip_.spec.freq;
    first_ = first * frame_bytes_;
    queued_ = 0;
    // Held locked, so the device never finds the stream between emptied and refilled.
    SDL_LockAudioStream(stream_);
    SDL_ClearAudioStream(stream_);
    SDL_SetAudioStreamFormat(stream_, &clip_.spec, nullptr);
    top_up();
    SDL_UnlockAudioStream(stream_);
    synced_ = true;
}

void MusicFollower::top_up()
{
    const size_t ahead = static_cast<size_t>(AHEAD * clip_.spec.freq) * frame_bytes_;
    const int left = SDL_GetAudioStreamQueued(stream_);
    const size_t held = left > 0 ? static_cast<size_t>(left) : 0;
    const size_t next = first_ + queued_;
    if (held >= ahead / 2 || next >= clip_.length) {
        return;
    }
    const size_t bytes = std::min(ahead - held, clip_.length - next) / frame_bytes_ * frame_bytes_;
    SDL_PutAudioStreamData(stream_, clip_.data + next, static_cast<int>(bytes));
    queued_ += bytes;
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
            SDL_PauseAudioStreamDevice(stream_);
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
    if (resume) {
        SDL_ResumeAudioStreamDevice(stream_);
        held_ = false;
    }
}
