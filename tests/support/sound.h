// Lining up audio: where a stream of interleaved stereo 16-bit samples first
// sounds, so that what a device played can be compared with its clip.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

// Index of the first sample louder than the quietest step, rounded down to a
// whole stereo frame so both channels stay in place.
size_t first_sound(const int16_t* samples, size_t count);

} // namespace testsupport
