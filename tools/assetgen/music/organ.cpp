/*
 * Renders one note at a time by stepping phases, counted in cycles, through a precomputed waveform
 * and shaping the result with an envelope. The envelope also decides how many frames the buffer
 * gets. The two wavetables are built on first use and then shared by all later notes. A stab
 * depends on its note alone, while a calliope note also draws from the caller's noise generator,
 * so its breath depends on the notes rendered before it.
 */
#include "organ.h"

#include "envelope.h"
#include "filter.h"
#include "sine_table.h"
#include "timing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr int WAVE_SIZE = 2048;

// One cycle summed from (harmonic, level) pairs, scaled to a peak of 1.
class Wavetable {
public:
    // Tracks the peak while summing and divides by it afterwards, so tables with different
    // harmonics play equally loud at their peaks. At least one harmonic must be audible, or there
    // is no peak to divide by.
    explicit Wavetable(std::initializer_list<std::pair<int, float>> harmonics)
    {
        float peak = 0.0f;
        for (int i = 0; i <= WAVE_SIZE; ++i) {
            float sum = 0.0f;
            for (const auto& [harmonic, level] : harmonics) {
                sum += level * sine(static_cast<double>(harmonic) * i / WAVE_SIZE);
            }
            samples[i] = sum;
            peak = std::max(peak, std::abs(sum));
        }
        for (float& sample : samples) {
            sample /= peak;
        }
    }

    // Accepts phases of any size or sign, so callers accumulate without wrapping: 1.25 reads
    // position 512 and -0.25 reads 1536. The index clamp covers a fraction that rounds up to 1.
    float at(double phase) const
    {
        const double position = (phase - std::floor(phase)) * WAVE_SIZE;
        const int index = std::min(static_cast<int>(position), WAVE_SIZE - 1);
        const float fraction = static_cast<float>(position - index);
        return samples[index] + (samples[index + 1] - samples[index]) * fraction;
    }

private:
    // The extra last sample repeats the start of the cycle, so interpolating from the final index
    // needs no wrap.
    std::array<float, WAVE_SIZE + 1> samples{};
};

const Wavetable& calliope_wave()
{
    // A whistle: strong fundamental, a soft octave and little above.
    static const Wavetable wave{{1, 1.0f}, {2, 0.42f}, {3, 0.2f}, {4, 0.09f}, {5, 0.04f}};
    return wave;
}

const Wavetable& reed_wave()
{
    // Organ drawbars 8', 4', 2 2/3', 2', 1 1/3', 1': bright and nasal.
    static const Wavetable wave{{1, 1.0f}, {2, 0.7f}, {3, 0.45f}, {4, 0.4f}, {6, 0.25f}, {8, 0.2f}};
    return wave;
}

// Converts a pitch offset to a frequency ratio: 0 gives 1, and 1200, an octave, gives 2.
double cents(double amount)
{
    return std::exp2(amount / 1200.0);
}

} // namespace

StereoBuffer render_calliope(const Note& note, Noise& noise)
{
    const Wavetable& wave = calliope_wave();
    const double frequency = midi_to_hz(note.pitch);
    Envelope amplitude(0.012, 0.35, 0.8f, 0.07, beats_to_frames(note.length));
    const std::size_t frames = amplitude.frames();
    StereoBuffer out(frames);
    // Tied to the note's frequency, so the breath colour follows the pitch.
    Svf breath_band(frequency * 2.5, 2.0);
    double left_phase = 0.0;
    double right_phase = 0.31;
    double vibrato_phase = 0.0;
    double bend = 1.0;
    constexpr std::size_t CONTROL_FRAMES = 16;
    for (std::size_t i = 0; i < frames; ++i) {
        // Pitch modulation is refreshed every 16 frames and held in between, which saves an
        // exponential per sample. The scoop starts 35 cents flat and is down to about 13 after 25
        // ms; vibrato depth is 9 cents at 0.15 s and stays at 18 from 0.3 s.
        if (i % CONTROL_FRAMES == 0) {
            const double seconds = static_cast<double>(i) / SAMPLE_RATE;
            // Steam pipes speak slightly flat and settle; the vibrato swells in after the onset.
            const double scoop = -35.0 * std::exp(-seconds / 0.025);
            const double depth = 18.0 * std::min(1.0, seconds / 0.3);
            bend = cents(scoop + depth * sine(vibrato_phase));
        }
        vibrato_phase += 5.8 / SAMPLE_RATE;
        const double increment = frequency * bend / SAMPLE_RATE;
        // The pipes sit 8 cents apart, so at 440 Hz they beat about twice a second.
        left_phase += increment * cents(-4.0);
        right_phase += increment * cents(4.0);
        const float left_pipe = wave.at(left_phase);
        const float right_pipe = wave.at(right_phase);
        const float breath = 0.08f * breath_band.process(noise.next()).band;
        const float gain = amplitude.next() * note.velocity;
        out.left[i] = (0.75f * left_pipe + 0.25f * right_pipe + breath) * gain;
        out.right[i] = (0.25f * left_pipe + 0.75f * right_pipe + breath) * gain;
    }
    return out;
}

StereoBuffer render_stab(const Note& note)
{
    const Wavetable& wave = reed_wave();
    const double frequency = midi_to_hz(note.pitch);
    Envelope amplitude(0.004, 0.12, 0.5f, 0.045, beats_to_frames(note.length));
    const std::size_t frames = amplitude.frames();
    StereoBuffer out(frames);
    OnePole soften(4500.0);
    // Lower chord tones lean left, higher ones right, as across a keyboard.
    const float pan = std::clamp(static_cast<float>(note.pitch - 65) / 8.0f, -1.0f, 1.0f) * 0.45f;
    // Only the far side is turned down. Pitch 65 is centred, 61 gives a pan of -0.225 and a right
    // gain of 0.775, and 73 or higher gives a left gain of 0.55.
    const float left_gain = 1.0f - std::max(0.0f, pan);
    const float right_gain = 1.0f + std::min(0.0f, pan);
    double phase = 0.0;
    double chorus_phase = 0.5;
    const double increment = frequency / SAMPLE_RATE;
    const double chorus_increment = increment * cents(5.0);
    for (std::size_t i = 0; i < frames; ++i) {
        phase += increment;
        chorus_phase += chorus_increment;
        // The second reading begins half a cycle away and runs 5 cents sharp, so the two drift
        // past each other; their weights add up to 1.
        const float tone = soften.low(0.6f * wave.at(phase) + 0.4f * wave.at(chorus_phase));
        const float sample = tone * amplitude.next() * note.velocity;
        out.left[i] = sample * left_gain;
        out.right[i] = sample * right_gain;
    }
    return out;
}
