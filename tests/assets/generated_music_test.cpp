// The generated music as a listener gets it: CD-format PCM of the piece's
// length (48 bars at 120 BPM), sounding in every bar, and not clipped.
#include <SDL3/SDL_audio.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int RATE = 44100;
constexpr int BARS = 48;
constexpr int BAR_FRAMES = 2 * RATE; // a bar of four beats at 120 BPM lasts two seconds

class GeneratedMusic : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_LoadWAV("assets/bass_circus.wav", &spec, &data, &length)) << SDL_GetError();
        samples = reinterpret_cast<const int16_t*>(data);
        count = length / 2;
    }
    void TearDown() override { SDL_free(data); }

    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    const int16_t* samples = nullptr;
    size_t count = 0;
};

TEST_F(GeneratedMusic, IsSixteenBitStereoAt44100HzForTheWholePiece)
{
    EXPECT_EQ(spec.format, SDL_AUDIO_S16LE);
    EXPECT_EQ(spec.channels, 2);
    EXPECT_EQ(spec.freq, RATE);
    EXPECT_EQ(count, size_t{2} * BARS * BAR_FRAMES);
}

TEST_F(GeneratedMusic, EveryBarSoundsUntilTheFade)
{
    ASSERT_EQ(count, size_t{2} * BARS * BAR_FRAMES);
    // The last bar is the fade of the final hit; every bar before it carries music.
    for (int bar = 0; bar < BARS - 1; ++bar) {
        double sum = 0.0;
        for (size_t i = size_t{2} * bar * BAR_FRAMES; i < size_t{2} * (bar + 1) * BAR_FRAMES; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        const double rms_dbfs = 10.0 * std::log10(sum / (2.0 * BAR_FRAMES)) - 20.0 * std::log10(32768.0);
        EXPECT_GT(rms_dbfs, -35.0) << "bar " << bar + 1 << " is nearly silent";
        EXPECT_LT(rms_dbfs, -6.0) << "bar " << bar + 1 << " is a wall of noise";
    }
}

TEST_F(GeneratedMusic, NeverClipsForMoreThanAFewSamples)
{
    size_t run = 0;
    size_t longest = 0;
    size_t clipped = 0;
    for (size_t i = 0; i < count; i += 1) {
        const bool at_rail = std::abs(int(samples[i])) >= 32767;
        clipped += at_rail;
        run = at_rail ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 4u) << "samples in a row at full scale (stereo interleaved)";
    EXPECT_LT(double(clipped) / double(count), 1e-5);
}

} // namespace
