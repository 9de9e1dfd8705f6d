// The master bus: turns the float mix into the file's 16-bit samples. Removes
// DC, fades the ring-out, sets the level to the loudness upload sites play at
// and rounds off the peaks with a soft limiter whose ceiling keeps the true
// peak (between samples too) below TRUE_PEAK_DBTP, so an encoder's AAC or
// MP3 does not clip. Called once from the asset generator's single thread.
#pragma once

#include "stereo_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Integrated loudness (ITU-R BS.1770), and the most it may miss by.
inline constexpr double TARGET_LUFS = -14.0;
inline constexpr double LOUDNESS_TOLERANCE_LU = 0.3;
// The ceiling of the true peak, with a margin below the -1 dBTP upload sites ask for.
inline constexpr double TRUE_PEAK_DBTP = -1.5;

// Interleaved left/right samples; the fade runs from `fade_start` to silence on the last frame.
std::vector<std::int16_t> master(StereoBuffer mix, std::size_t fade_start);
