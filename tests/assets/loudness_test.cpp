// The master bus's meters against the figures BS.1770 gives for sines: a full
// scale 997 Hz sine in one channel is -3.01 LUFS (in both, 3.01 dB more), and
// a sine whose samples all miss its crests still has its true peak at its
// amplitude.
#include "music/loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int RATE = 44100;

StereoBuffer sine(double frequency, double amplitude, double phase, double seconds)
{
    StereoBuffer buffer(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < buffer.frames(); ++i) {
        buffer.set(i, static_cast<float>(
                          amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / RATE + phase)));
    }
    return buffer;
}

TEST(Loudness, SinesMeasureAsTheStandardSays)
{
    StereoBuffer left_only = sine(997.0, 1.0, 0.0, 5.0);
    std::fill(left_only.right.begin(), left_only.right.end(), 0.0f);
    EXPECT_NEAR(integrated_loudness(left_only, RATE), -3.01, 0.05);
    EXPECT_NEAR(integrated_loudness(sine(997.0, 0.1, 0.0, 5.0), RATE), -20.0, 0.05);
    EXPECT_TRUE(std::isinf(integrated_loudness(StereoBuffer(RATE), RATE))) << "silence";
    // A quiet start is gated away: it does not pull the loudness down.
    StereoBuffer with_silence = sine(997.0, 0.1, 0.0, 5.0);
    with_silence.left.insert(with_silence.left.begin(), 10 * RATE, 0.0f);
    with_silence.right.insert(with_silence.right.begin(), 10 * RATE, 0.0f);
    EXPECT_NEAR(integrated_loudness(with_silence, RATE), -20.0, 0.2) << "ungated it would be -25 LUFS";
}

TEST(Loudness, TruePeakFindsTheCrestsBetweenSamples)
{
    // A quarter of the rate, a quarter turn off: every sample sits at 0.707 of the crest.
    const StereoBuffer between = sine(RATE / 4.0, 0.5, std::numbers::pi / 4.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(std::abs(between.left[100])), 20.0 * std::log10(0.5) - 3.01, 0.01);
    EXPECT_NEAR(true_peak(between), 20.0 * std::log10(0.5), 0.3);
    EXPECT_NEAR(true_peak(sine(1000.0, 1.0, 0.0, 1.0)), 0.0, 0.05);
    EXPECT_TRUE(std::isinf(true_peak(StereoBuffer(RATE))));
}

} // namespace
