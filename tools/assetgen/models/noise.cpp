/*
 * Builds noise in three layers: hash01 gives each lattice point a fixed value, value_noise blends
 * the four points around a position, and fractal_noise sums that at rising frequencies.
 */
#include "models/noise.h"

#include <cmath>

float hash01(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9e3779b9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85ebca6bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float value_noise(float x, float y, std::uint32_t seed, std::int32_t period)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    auto x0 = static_cast<std::int32_t>(fx);
    auto y0 = static_cast<std::int32_t>(fy);
    std::int32_t x1 = x0 + 1;
    std::int32_t y1 = y0 + 1;
    if (period > 0) {
        // The remainder of a negative number is negative, hence the second step: with period 4, -1
        // becomes 3 and 4 becomes 0.
        const auto wrap = [period](std::int32_t v) { return ((v % period) + period) % period; };
        x0 = wrap(x0);
        y0 = wrap(y0);
        x1 = wrap(x1);
        y1 = wrap(y1);
    }
    const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float top = hash01(x0, y0, seed) + (hash01(x1, y0, seed) - hash01(x0, y0, seed)) * tx;
    const float bottom = hash01(x0, y1, seed) + (hash01(x1, y1, seed) - hash01(x0, y1, seed)) * tx;
    return top + (bottom - top) * ty;
}

float fractal_noise(float x, float y, std::uint32_t seed, int octaves, std::int32_t period)
{
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    float scale = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // The period grows with the frequency: period 4 becomes 16 cells at scale 4, so the
        // octaves all repeat over the same distance.
        sum += weight *
            value_noise(x * scale, y * scale, seed + static_cast<std::uint32_t>(octave) * 101u,
                        period > 0 ? period * static_cast<std::int32_t>(scale) : 0);
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    // Needs at least one octave, or this divides zero by zero.
    return sum / total;
}
