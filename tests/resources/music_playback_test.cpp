// The music player on SDL's disk audio driver, which writes what would be
// played to a file: the clip's samples must come out, at their own speed.
#include "music_player.h"
#include "support/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

class MusicPlayback : public testing::Test {
protected:
    void SetUp() override
    {
        output = std::filesystem::temp_directory_path() / ("pixora-disk-audio-" + std::to_string(getpid()) + ".raw");
        std::filesystem::remove(output);
        setenv("SDL_AUDIO_DRIVER", "disk", 1);
        setenv("SDL_AUDIO_DISK_OUTPUT_FILE", output.c_str(), 1);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    }

    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::filesystem::remove(output);
    }

    // Plays the clip for a while, then returns the device's output converted back to S16 stereo at rate.
    std::vector<int16_t> play_and_capture(const std::string& path, int rate, std::chrono::milliseconds duration)
    {
        Gfx gfx;
        Resman resman(gfx);
        MusicPlayer player(resman);
        EXPECT_NE(player.stream, nullptr) << SDL_GetError();
        SDL_AudioSpec device{};
        EXPECT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(player.stream), &device, nullptr));
        player.play(resman.load_audio(path));
        std::this_thread::sleep_for(duration);
        SDL_PauseAudioStreamDevice(player.stream);

        std::ifstream file(output, std::ios::binary);
        const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const SDL_AudioSpec wanted{SDL_AUDIO_S16LE, 2, rate};
        Uint8* converted = nullptr;
        int converted_length = 0;
        EXPECT_TRUE(SDL_ConvertAudioSamples(&device, raw.data(), static_cast<int>(raw.size()), &wanted, &converted,
                                            &converted_length));
        std::vector<int16_t> samples(static_cast<size_t>(converted_length) / 2);
        std::memcpy(samples.data(), converted, samples.size() * 2);
        SDL_free(converted);
        return samples;
    }

    std::filesystem::path output;
};

TEST_F(MusicPlayback, TheDemoMusicReachesTheDevice)
{
    const auto samples = play_and_capture("assets/bass_circus.wav", 44100, std::chrono::milliseconds(1500));
    ASSERT_GT(samples.size(), 44100u * 2) << "less than a second of output";

    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(SDL_LoadWAV("assets/bass_circus.wav", &spec, &data, &length));
    ASSERT_EQ(spec.format, SDL_AUDIO_S16LE);
    const auto* clip = reinterpret_cast<const int16_t*>(data);
    const size_t clip_samples = length / 2;
    // The device plays silence until the clip is queued: line both up at their first sound.
    const size_t out_start = testsupport::first_sound(samples.data(), samples.size());
    const size_t clip_start = testsupport::first_sound(clip, clip_samples);
    ASSERT_LE(out_start + 44100, samples.size()) << "the music did not come out";
    ASSERT_LE(clip_start + 44100, clip_samples);
    // Half a second from the first sound, sample for sample (a converted device format may round by one step).
    size_t differing = 0;
    for (size_t i = 0; i < 44100; ++i) {
        differing += std::abs(samples[out_start + i] - clip[clip_start + i]) > 1;
    }
    SDL_free(data);
    EXPECT_EQ(differing, 0u);
}

TEST_F(MusicPlayback, AClipInAnotherFormatPlaysAtItsOwnSpeed)
{
    // 0.5 s of a 440 Hz tone, mono at 22050 Hz: it must last 0.5 s at the device, not 0.125 s.
    const std::string path = (std::filesystem::temp_directory_path() / "pixora-mono-22050.wav").string();
    std::vector<int16_t> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 22050.0));
    }
    {
        std::ofstream out(path, std::ios::binary);
        const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + 22050);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(22050);
        out.write(reinterpret_cast<const char*>(tone.data()), 22050);
    }
    const auto samples = play_and_capture(path, 44100, std::chrono::milliseconds(1200));
    size_t first = samples.size(), last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1000) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last);
    const double seconds = double(last - first) / 2.0 / 44100.0;
    EXPECT_NEAR(seconds, 0.5, 0.02);
    std::filesystem::remove(path);
}

} // namespace
