#include "oscillator.h"

namespace {

// Smooths the jump of a naive waveform that steps at phase 0 over one sample
// on either side, which removes most of the aliasing a raw step would cause.
double poly_blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

void Oscillator::advance(double increment)
{
    phase += increment;
    if (phase >= 1.0) {
        phase -= 1.0;
    }
}

float Oscillator::saw(double increment)
{
    const double value = 2.0 * phase - 1.0 - poly_blep(phase, increment);
    advance(increment);
    return static_cast<float>(value);
}

float Oscillator::square(double increment)
{
    double half = phase + 0.5;
    if (half >= 1.0) {
        half -= 1.0;
    }
    const double value = (phase < 0.5 ? 1.0 : -1.0) + poly_blep(phase, increment) - poly_blep(half, increment);
    advance(increment);
    return static_cast<float>(value);
}
