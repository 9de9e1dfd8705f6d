// Amplitude shapes for the instruments: an ADSR envelope that starts and ends
// at exactly zero (so notes never click at their boundaries), an exponential
// decay for struck sounds, and a linear fade for the end of a voice buffer.
// Used by the asset generator's single thread.
#pragma once

#include <cstddef>

class Envelope {
public:
    // Times in seconds; the key is held for `gate_frames`, then released.
    Envelope(double attack, double decay, float sustain, double release, std::size_t gate_frames);

    // Frames from key-down until the release has reached zero.
    std::size_t frames() const { return gate + release_frames; }

    float next();

private:
    std::size_t attack_frames;
    std::size_t release_frames;
    std::size_t gate;
    float sustain;
    float decay_coefficient;
    float release_step = 0.0f;
    float level = 0.0f;
    std::size_t position = 0;
};

// value(t) = exp(-t / time_constant), advanced one frame per call.
class Decay {
public:
    explicit Decay(double time_constant, float start = 1.0f);

    float next()
    {
        const float current = value;
        value *= coefficient;
        return current;
    }

private:
    float value;
    float coefficient;
};

// 1 until the last `fade_frames` of a buffer of `frames`, then linearly down to 0 on its last frame.
float tail_fade(std::size_t index, std::size_t frames, std::size_t fade_frames);
