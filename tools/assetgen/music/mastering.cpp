#include "mastering.h"

#include "loudness.h"
#include "timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// The limiter is linear up to this share of its ceiling, then bends towards it.
constexpr float LIMITER_KNEE = 0.8f;
// How far each round lowers the ceiling when the true peak is still too high.
constexpr double CEILING_STEP_DB = 0.25;
constexpr int MAX_ROUNDS = 24;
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

// Linear below the knee; above it, bends smoothly towards the ceiling and never reaches it.
float soft_limit(float sample, float ceiling)
{
    const float magnitude = std::abs(sample) / ceiling;
    if (magnitude <= LIMITER_KNEE) {
        return sample;
    }
    const float headroom = 1.0f - LIMITER_KNEE;
    const float limited = LIMITER_KNEE + headroom * std::tanh((magnitude - LIMITER_KNEE) / headroom);
    return std::copysign(limited * ceiling, sample);
}

double decibels_to_gain(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

StereoBuffer limited(const StereoBuffer& mix, double gain, double ceiling)
{
    StereoBuffer out(mix.frames());
    for (std::size_t i = 0; i < mix.frames(); ++i) {
        out.left[i] = soft_limit(static_cast<float>(mix.left[i] * gain), static_cast<float>(ceiling));
        out.right[i] = soft_limit(static_cast<float>(mix.right[i] * gain), static_cast<float>(ceiling));
    }
    return out;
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

    // The level for the target loudness, then the limiter's ceiling lowered
    // until the true peak is under its own: each turn moves whichever is off.
    double loudness = integrated_loudness(mix, SAMPLE_RATE);
    if (!std::isfinite(loudness)) {
        throw std::logic_error("master: the mix is silent");
    }
    double gain = decibels_to_gain(TARGET_LUFS - loudness);
    double ceiling = decibels_to_gain(TRUE_PEAK_DBTP);
    StereoBuffer out;
    for (int round = 0;; ++round) {
        out = limited(mix, gain, ceiling);
        const double peak = true_peak(out);
        loudness = integrated_loudness(out, SAMPLE_RATE);
        if (round == MAX_ROUNDS) {
            throw std::logic_error("master: no level meets both the loudness and the true peak");
        }
        if (peak > TRUE_PEAK_DBTP) {
            ceiling *= decibels_to_gain(-CEILING_STEP_DB);
        } else if (std::abs(loudness - TARGET_LUFS) > LOUDNESS_TOLERANCE_LU) {
            gain *= decibels_to_gain(TARGET_LUFS - loudness);
        } else {
            break;
        }
    }

    std::vector<std::int16_t> samples(2 * frames);
    const auto quantise = [](float sample) {
        const long value = std::lround(static_cast<double>(sample) * 32767.0);
        return static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = quantise(out.left[i]);
        samples[2 * i + 1] = quantise(out.right[i]);
    }
    return samples;
}
