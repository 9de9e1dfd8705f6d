/*
 * Computes per-frame gains that the instruments multiply into their samples. Envelope moves
 * through attack, decay and release by counting calls to next(), so it must be called once per
 * frame, in order; tail_fade keeps no state and works from the frame index alone.
 */
#include "envelope.h"

#include "timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Envelope::Envelope(double attack, double decay, float sustain_level, double release, std::size_t gate_frames)
    : attack_frames(std::max<std::size_t>(1, seconds_to_frames(attack))),
      release_frames(std::max<std::size_t>(1, seconds_to_frames(release))), gate(gate_frames), sustain(sustain_level),
      decay_coefficient(static_cast<float>(std::exp(-1.0 / (decay * SAMPLE_RATE))))
{
}

float Envelope::next()
{
    if (position < gate) {
        if (position < attack_frames) {
            // A raised-cosine rise has no corner at either end, so even a bright tone starts without a tick.
            const double progress = static_cast<double>(position + 1) / static_cast<double>(attack_frames);
            level = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * progress));
        } else {
            // The distance to the sustain level shrinks by a constant factor each frame, down to
            // 1/e of itself after the decay time.
            level = sustain + (level - sustain) * decay_coefficient;
        }
        // The step is taken from the level reached, so a gate shorter than the attack releases
        // from a partial rise without a jump.
        if (position + 1 == gate) {
            // A linear release from wherever the key was let go lands exactly on zero.
            release_step = level / static_cast<float>(release_frames);
        }
    } else if (position < gate + release_frames) {
        level = std::max(0.0f, level - release_step);
        if (position + 1 == gate + release_frames) {
            level = 0.0f;
        }
    } else {
        level = 0.0f;
    }
    ++position;
    return level;
}

Decay::Decay(double time_constant, float start)
    : value(start), coefficient(static_cast<float>(std::exp(-1.0 / (time_constant * SAMPLE_RATE))))
{
}

float tail_fade(std::size_t index, std::size_t frames, std::size_t fade_frames)
{
    // The index must be below frames, or this unsigned subtraction wraps round.
    const std::size_t remaining = frames - 1 - index;
    if (remaining >= fade_frames) {
        return 1.0f;
    }
    return static_cast<float>(remaining) / static_cast<float>(fade_frames);
}
