#include "mastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Loudness before limiting: the drum transients rise above the knee, the rest stays linear.
constexpr double TARGET_RMS = 0.2;
constexpr float LIMITER_KNEE = 0.8f;
// A first-order high-pass at about 3.5 Hz: removes offset, leaves the sub bass alone.
constexpr float DC_POLE = 0.9995f;

void remove_dc(std::vector<float>& channel)
{
    float previous_input = 0.0f;
    float previous_output = 0.0f;
    for (float& sample : channel) {
        const float output = sample - previous_input + DC_POLE * previous_output;
        previous_input = sample;
        previous_output = output;
        sample = output;
    }
}

// Linear below the knee; above it, bends smoothly towards full scale and never reaches it.
float soft_limit(float sample)
{
    const float magnitude = std::abs(sample);
    if (magnitude <= LIMITER_KNEE) {
        return sample;
    }
    const float headroom = 1.0f - LIMITER_KNEE;
    const float limited = LIMITER_KNEE + headroom * std::tanh((magnitude - LIMITER_KNEE) / headroom);
    return std::copysign(limited, sample);
}

} // namespace

std::vector<std::int16_t> master(StereoBuffer mix, std::size_t fade_start)
{
    const std::size_t frames = mix.frames();
    if (frames == 0 || fade_start >= frames) {
        throw std::logic_error("master: the fade must start inside a non-empty mix");
    }
    remove_dc(mix.left);
    remove_dc(mix.right);

    const double fade_frames = static_cast<double>(frames - 1 - fade_start);
    for (std::size_t i = fade_start; i < frames; ++i) {
        const double progress = fade_frames > 0.0 ? static_cast<double>(i - fade_start) / fade_frames : 1.0;
        const float gain = static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * progress)));
        mix.left[i] *= gain;
        mix.right[i] *= gain;
    }

    double energy = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        energy += static_cast<double>(mix.left[i]) * mix.left[i] + static_cast<double>(mix.right[i]) * mix.right[i];
    }
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(frames)));
    if (rms <= 0.0) {
        throw std::logic_error("master: the mix is silent");
    }
    const float level = static_cast<float>(TARGET_RMS / rms);
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        mix.left[i] = soft_limit(mix.left[i] * level);
        mix.right[i] = soft_limit(mix.right[i] * level);
        peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
    }

    const float normalise = static_cast<float>(std::pow(10.0, PEAK_DBFS / 20.0)) / peak;
    std::vector<std::int16_t> samples(2 * frames);
    const auto quantise = [normalise](float sample) {
        const long value = std::lround(static_cast<double>(sample * normalise) * 32767.0);
        return static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = quantise(mix.left[i]);
        samples[2 * i + 1] = quantise(mix.right[i]);
    }
    return samples;
}
