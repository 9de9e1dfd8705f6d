/*
 * Skips samples from -1 to 1, then clears the index's lowest bit: a first loud sample at 7 gives
 * 6, and silence throughout gives count rounded down to even.
 */
#include "support/sound.h"

#include <cstdlib>

namespace testsupport {

size_t first_sound(const int16_t* samples, size_t count)
{
    size_t i = 0;
    while (i < count && std::abs(samples[i]) <= 1) {
        ++i;
    }
    return i & ~size_t{1};
}

} // namespace testsupport
