// A phase accumulator with band-limited saw and square outputs (polyBLEP
// corrections at the steps), for the synth bass. One per voice; used by the
// asset generator's single thread.
#pragma once

class Oscillator {
public:
    explicit Oscillator(double start_phase = 0.0) : phase(start_phase) { }

    // Each call advances by `increment` cycles (frequency / sample rate).
    float saw(double increment);
    float square(double increment);

private:
    void advance(double increment);

    double phase;
};
