// White noise from a fixed-seed xorshift generator, so that every render of
// the music produces the same samples. Each instrument owns its own instance;
// used by the asset generator's single thread.
#pragma once

#include <cstdint>

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed != 0 ? seed : 0x9e3779b9u) { }

    // Uniform in [-1, 1).
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }

private:
    std::uint32_t state;
};
