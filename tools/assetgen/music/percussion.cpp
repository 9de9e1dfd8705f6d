/*
 * Synthesises each hit sample by sample from swept sines and filtered noise, each under its own
 * decay, then scales it by velocity. Lengths are fixed except for the riser, which follows its
 * note. The onset ramp and tail fade bring the cut ends to zero. Each noise.next() advances the
 * caller's generator, so changing the number or order of draws changes this hit and those that
 * follow from the same generator.
 */
#include "percussion.h"

#include "envelope.h"
#include "filter.h"
#include "sine_table.h"
#include "timing.h"

#include <algorithm>
#include <cmath>

namespace {

// A sub-millisecond attack keeps the hit sharp without a step at its first sample.
float onset(std::size_t index)
{
    constexpr float ATTACK_FRAMES = 30.0f;
    // Adding 1 makes the first frame 1/30 rather than silent; full level comes at index 29.
    return std::min(1.0f, static_cast<float>(index + 1) / ATTACK_FRAMES);
}

// Both filters hear the same noise sample, drawn once per frame. Velocity enters through the
// decay, so it is not multiplied in again below.
StereoBuffer render_hat(const Note& note, Noise& noise, double seconds, double time_constant)
{
    const std::size_t frames = seconds_to_frames(seconds);
    StereoBuffer out(frames);
    Svf high(7500.0, 0.9);
    Svf sheen(11000.0, 1.5);
    Decay level(time_constant, note.velocity);
    for (std::size_t i = 0; i < frames; ++i) {
        const float input = noise.next();
        const float shaped = 0.7f * high.process(input).high + 0.5f * sheen.process(input).band;
        out.set(i, shaped * level.next() * onset(i) * tail_fade(i, frames, 200));
    }
    return out;
}

} // namespace

StereoBuffer render_kick(const Note& note, Noise& noise)
{
    const std::size_t frames = seconds_to_frames(0.45);
    StereoBuffer out(frames);
    Decay sweep(0.032);
    Decay body(0.19);
    Decay click(0.003, 0.3f);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double frequency = 46.0 + 125.0 * sweep.next();
        // Phase is accumulated because the frequency changes each frame, from about 171 Hz towards
        // 46 Hz; multiplying the current frequency by elapsed time would distort the sweep.
        phase += frequency / SAMPLE_RATE;
        const float raw = sine(phase) * body.next() + noise.next() * click.next();
        // Saturation thickens the body and rounds the click into a punch.
        const float shaped = std::tanh(1.8f * raw) / std::tanh(1.8f);
        // Velocity comes after the saturation, so soft hits keep the same tone as loud ones.
        out.set(i, shaped * note.velocity * onset(i) * tail_fade(i, frames, 400));
    }
    return out;
}

// The low tone falls from about 205 to 175 Hz while the upper one stays at 330. The noise is
// high-passed and then softened at the top, and its longer decay leaves it as the tail once the
// tones have died.
StereoBuffer render_snare(const Note& note, Noise& noise)
{
    const std::size_t frames = seconds_to_frames(0.32);
    StereoBuffer out(frames);
    Svf rattle(1800.0, 0.6);
    OnePole top(9000.0);
    Decay sweep(0.02);
    Decay shell(0.05, 0.55f);
    Decay ring(0.03, 0.22f);
    Decay wires(0.11, 0.9f);
    double low_phase = 0.0;
    double high_phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        low_phase += (175.0 + 30.0 * sweep.next()) / SAMPLE_RATE;
        high_phase += 330.0 / SAMPLE_RATE;
        const float tone = sine(low_phase) * shell.next() + sine(high_phase) * ring.next();
        const float snares = top.low(rattle.process(noise.next()).high) * wires.next();
        out.set(i, (tone + snares) * note.velocity * onset(i) * tail_fade(i, frames, 300));
    }
    return out;
}

// A tenth of a second is about 4.5 time constants, which leaves roughly 1 percent of the level for
// the tail fade to remove.
StereoBuffer render_closed_hat(const Note& note, Noise& noise)
{
    return render_hat(note, noise, 0.1, 0.022);
}

StereoBuffer render_open_hat(const Note& note, Noise& noise)
{
    return render_hat(note, noise, 0.45, 0.14);
}

StereoBuffer render_crash(const Note& note, Noise& noise)
{
    const std::size_t frames = seconds_to_frames(3.2);
    StereoBuffer out(frames);
    Svf left_high(4200.0, 0.7);
    Svf right_high(4600.0, 0.7);
    Svf left_ring(6800.0, 3.0);
    Svf right_ring(7300.0, 3.0);
    Decay level(0.75, note.velocity);
    for (std::size_t i = 0; i < frames; ++i) {
        const float gain = level.next() * onset(i) * tail_fade(i, frames, 4000);
        // Separate draws for left and right make the crash wide; one shared sample would pull it
        // to the centre. Both sides use the same gain, so they die away together.
        const float left_noise = noise.next();
        const float right_noise = noise.next();
        out.left[i] = (left_high.process(left_noise).high + 0.6f * left_ring.process(left_noise).band) * gain;
        out.right[i] = (right_high.process(right_noise).high + 0.6f * right_ring.process(right_noise).band) * gain;
    }
    return out;
}

StereoBuffer render_tom(const Note& note, Noise& noise)
{
    const std::size_t frames = seconds_to_frames(0.5);
    StereoBuffer out(frames);
    const double settle = midi_to_hz(note.pitch);
    Decay sweep(0.045);
    Decay body(0.2);
    Decay stick(0.008, 0.25f);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        // The strike starts near 1.7 times the settling frequency: a tom at pitch 45 falls from
        // about 187 Hz to 110 Hz.
        phase += settle * (1.0 + 0.7 * sweep.next()) / SAMPLE_RATE;
        const float raw = sine(phase) * body.next() + noise.next() * stick.next();
        out.set(i, std::tanh(1.5f * raw) * note.velocity * onset(i) * tail_fade(i, frames, 400));
    }
    return out;
}

StereoBuffer render_riser(const Note& note, Noise& noise)
{
    const std::size_t frames = beats_to_frames(note.length);
    StereoBuffer out(frames);
    Svf left_band(400.0, 2.0);
    Svf right_band(400.0, 2.0);
    constexpr std::size_t RETUNE_FRAMES = 32;
    for (std::size_t i = 0; i < frames; ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(frames);
        if (i % RETUNE_FRAMES == 0) {
            // Exponential in frequency, so the rise sounds even to the ear.
            const double cutoff = 400.0 * std::pow(9000.0 / 400.0, progress);
            // Halfway through, the cutoff is about 1897 Hz, the geometric middle of 400 and 9000.
            // The first frame retunes as well, which sets the right band 7 percent above the left
            // from the outset.
            left_band.tune(cutoff, 2.0);
            right_band.tune(cutoff * 1.07, 2.0);
        }
        // Squared progress starts at zero, so no onset ramp is needed; halfway the gain is a
        // quarter of the velocity.
        const float gain = static_cast<float>(progress * progress) * note.velocity * tail_fade(i, frames, 600);
        out.left[i] = left_band.process(noise.next()).band * gain;
        out.right[i] = right_band.process(noise.next()).band * gain;
    }
    return out;
}
