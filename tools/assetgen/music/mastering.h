// The master bus: turns the float mix into the file's 16-bit samples. Removes
// DC, fades the ring-out, sets the level, rounds off the few peaks above it
// with a soft limiter and normalises the peak to -1 dBFS. Called once from the
// asset generator's single thread.
#pragma once

#include "stereo_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr double PEAK_DBFS = -1.0;

// Interleaved left/right samples; the fade runs from `fade_start` to silence on the last frame.
std::vector<std::int16_t> master(StereoBuffer mix, std::size_t fade_start);
