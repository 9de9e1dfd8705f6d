/*
 * Adds up four decaying sines for one strike. Pitch and velocity shape the sound, but the note's
 * length is not read: each strike rings for the same 2.2 seconds.
 */
#include "glockenspiel.h"

#include "envelope.h"
#include "sine_table.h"
#include "timing.h"

#include <algorithm>
#include <array>

namespace {

struct Partial {
    double ratio;
    float level;
    double time_constant; // seconds
};

// Mode ratios of a free bar; the strike puts most energy in the fundamental.
constexpr std::array<Partial, 4> PARTIALS{{
    {1.0, 1.0f, 0.55},
    {2.756, 0.25f, 0.14},
    {5.404, 0.08f, 0.05},
    {8.933, 0.04f, 0.025},
}};

} // namespace

StereoBuffer render_glockenspiel(const Note& note)
{
    const double frequency = midi_to_hz(note.pitch);
    const std::size_t frames = seconds_to_frames(2.2);
    StereoBuffer out(frames);
    std::array<double, PARTIALS.size()> phases{};
    std::array<Decay, PARTIALS.size()> decays{
        Decay(PARTIALS[0].time_constant, PARTIALS[0].level), Decay(PARTIALS[1].time_constant, PARTIALS[1].level),
        Decay(PARTIALS[2].time_constant, PARTIALS[2].level), Decay(PARTIALS[3].time_constant, PARTIALS[3].level)};
    // The topmost partials of the high notes would only sound shrill.
    std::array<bool, PARTIALS.size()> audible{};
    // The pitch is fixed for the whole note, so this is decided once. The 2.756 partial, for
    // example, drops out once the fundamental passes about 3628 Hz.
    for (std::size_t p = 0; p < PARTIALS.size(); ++p) {
        audible[p] = frequency * PARTIALS[p].ratio < 10000.0;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (std::size_t p = 0; p < PARTIALS.size(); ++p) {
            phases[p] += frequency * PARTIALS[p].ratio / SAMPLE_RATE;
            const float level = decays[p].next();
            if (audible[p]) {
                sum += sine(phases[p]) * level;
            }
        }
        // The partials start at full level, so a 60-frame ramp softens the onset. At the other end
        // the fundamental has only fallen to exp(-4), about 2 %, and the fade takes that to zero.
        const float strike = std::min(1.0f, static_cast<float>(i + 1) / 60.0f);
        out.set(i, sum * strike * note.velocity * tail_fade(i, frames, 2000));
    }
    return out;
}
