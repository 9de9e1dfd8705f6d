/*
 * Renders one bass note in a single pass over its frames. The saws go through the filter, the sine
 * joins after it and so keeps its level while the cutoff moves, and the envelope scales the
 * saturated sum. The envelope also sets the buffer length, gate plus release, so the voice ends on
 * zero.
 */
#include "bass.h"

#include "envelope.h"
#include "filter.h"
#include "oscillator.h"
#include "sine_table.h"
#include "timing.h"

#include <cmath>

StereoBuffer render_bass(const Note& note)
{
    const double frequency = midi_to_hz(note.pitch);
    Envelope amplitude(0.003, 0.3, 0.65f, 0.03, beats_to_frames(note.length));
    const std::size_t frames = amplitude.frames();
    StereoBuffer out(frames);
    Oscillator first;
    Oscillator second(0.37);
    Decay sweep(0.09);
    Svf lowpass(frequency, 3.0);
    const double increment = frequency / SAMPLE_RATE;
    const double detuned = increment * 1.0065;
    // At full tone and velocity the cutoff starts at 4 + 14 = 18 times the note's frequency and
    // falls towards 4.
    const double base_cutoff = frequency * (1.5 + 2.5 * note.tone);
    const double sweep_depth = frequency * (1.0 + 13.0 * note.tone) * note.velocity;
    double sub_phase = 0.0;
    // Retuning the filter every few frames is inaudible and saves most of its cost.
    constexpr std::size_t RETUNE_FRAMES = 8;
    for (std::size_t i = 0; i < frames; ++i) {
        const float filter_envelope = sweep.next();
        if (i % RETUNE_FRAMES == 0) {
            lowpass.tune(base_cutoff + sweep_depth * filter_envelope, 3.0);
        }
        const float saws = 0.5f * (first.saw(increment) + second.saw(detuned));
        sub_phase += increment;
        const float voiced = lowpass.process(saws).low + 0.55f * sine(sub_phase);
        const float driven = std::tanh(1.4f * voiced);
        out.set(i, driven * amplitude.next() * note.velocity);
    }
    return out;
}
