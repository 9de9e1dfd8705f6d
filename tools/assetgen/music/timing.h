// The music's fixed clock: sample rate, tempo and the conversions between
// beats, seconds and sample frames that every instrument and the score share.
// Used by the asset generator's single thread.
#pragma once

#include <cmath>
#include <cstddef>

inline constexpr int SAMPLE_RATE = 44100;
inline constexpr double BEATS_PER_MINUTE = 120.0;
inline constexpr int BEATS_PER_BAR = 4;
// 22050: a whole number, so every beat starts exactly on a frame.
inline constexpr double FRAMES_PER_BEAT = SAMPLE_RATE * 60.0 / BEATS_PER_MINUTE;

inline std::size_t beats_to_frames(double beats)
{
    return static_cast<std::size_t>(std::llround(beats * FRAMES_PER_BEAT));
}

inline std::size_t seconds_to_frames(double seconds)
{
    return static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE));
}

// Bars are numbered from 1, as in the arrangement table.
inline constexpr double bar_start(int bar)
{
    return static_cast<double>((bar - 1) * BEATS_PER_BAR);
}

inline double midi_to_hz(double pitch)
{
    return 440.0 * std::exp2((pitch - 69.0) / 12.0);
}
