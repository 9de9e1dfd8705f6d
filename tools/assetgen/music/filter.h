// A state-variable filter (trapezoidal, stable under fast cutoff sweeps) with
// low-, band- and high-pass outputs: the resonant low-pass of the bass, the
// noise shaping of the drums and the riser's sweep. One per voice; used by the
// asset generator's single thread.
#pragma once

class Svf {
public:
    struct Outputs {
        float low;
        float band;
        float high;
    };

    Svf(double cutoff_hz, double q) { tune(cutoff_hz, q); }

    // Cutoff is clamped below Nyquist; q of 0.707 is flat, higher resonates.
    void tune(double cutoff_hz, double q);
    Outputs process(float input);

private:
    float g = 0.0f;
    float k = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
};

// One-pole low-pass; its complement (input - low) is a gentle high-pass.
class OnePole {
public:
    explicit OnePole(double cutoff_hz);

    float low(float input)
    {
        state += coefficient * (input - state);
        return state;
    }

private:
    float coefficient;
    float state = 0.0f;
};
