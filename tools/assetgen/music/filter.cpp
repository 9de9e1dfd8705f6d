/*
 * Sets up and runs the filters one sample at a time. Retuning replaces the coefficients but leaves
 * the two integrator states alone, so the cutoff can move in the middle of a note.
 */
#include "filter.h"

#include "timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Svf::tune(double cutoff_hz, double q)
{
    // The tangent below grows without bound towards half the sample rate.
    const double cutoff = std::clamp(cutoff_hz, 10.0, 0.45 * SAMPLE_RATE);
    g = static_cast<float>(std::tan(std::numbers::pi * cutoff / SAMPLE_RATE));
    k = static_cast<float>(1.0 / q);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

Svf::Outputs Svf::process(float input)
{
    const float v3 = input - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, input - k * v1 - v2};
}

OnePole::OnePole(double cutoff_hz)
    : coefficient(static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff_hz / SAMPLE_RATE)))
{
}
