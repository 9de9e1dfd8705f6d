// The live build's music against the demo clock, on SDL's disk audio driver:
// a clip whose every frame carries its own number, so the last frame the
// device wrote says where the music is. After playing, a pause, a seek and a
// loop jump, the music written stays with the clock.
#include "music_clock.h"
#include "music_follower.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int RATE = 44100;
constexpr int SECONDS = 30;

class MusicFollowerTest : public testing::Test {
protected:
    void SetUp() override
    {
        output = std::filesystem::temp_directory_path() / ("pixora-follower-" + std::to_string(getpid()) + ".raw");
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "disk");
        SDL_SetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, output.c_str());
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        // Frame k holds k + 1 split over both channels, so silence (0) stands apart.
        samples.resize(static_cast<size_t>(RATE) * SECONDS * 2);
        for (size_t k = 0; k < samples.size() / 2; ++k) {
            samples[2 * k] = static_cast<int16_t>((k + 1) & 0x7fff);
            samples[2 * k + 1] = static_cast<int16_t>((k + 1) >> 15);
        }
        clip.spec = SDL_AudioSpec{SDL_AUDIO_S16LE, 2, RATE};
        clip.data = reinterpret_cast<Uint8*>(samples.data());
        clip.length = static_cast<Uint32>(samples.size() * sizeof(int16_t));
        // As the music player opens it.
        stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &clip.spec, nullptr, nullptr);
        ASSERT_TRUE(stream) << SDL_GetError();
        SDL_AudioSpec device_spec{};
        SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(stream), &device_spec, &buffer_frames);
        timer = create_sync_timer(4, "no-such-folder-for-follower-test/naytos", nullptr, 0);
        follower = std::make_unique<MusicFollower>(stream, clip);
        clock = std::make_unique<MusicClock>(*follower, *timer);
        clock->start();
    }

    void TearDown() override
    {
        SDL_DestroyAudioStream(stream);
        // All of SDL, so the leak check sees nothing of it left.
        SDL_Quit();
        std::filesystem::remove(output);
    }

    // The clip second of the last frame the device wrote; negative for silence.
    // Only the file's last frame is read: the file grows by 176 KB a second.
    double written_position() const
    {
        std::ifstream file(output, std::ios::binary | std::ios::ate);
        const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
        int16_t frame[2] = {0, 0};
        if (size < 4) {
            return -1.0;
        }
        file.seekg(size / 4 * 4 - 4);
        file.read(reinterpret_cast<char*>(frame), sizeof frame);
        const long number = static_cast<long>(frame[0]) + (static_cast<long>(frame[1]) << 15);
        return static_cast<double>(number - 1) / RATE;
    }

    // Gaps between the music written and the clock, measured once a frame.
    struct Gaps {
        int within = 0;
        int beyond = 0;
        double worst = 0.0;
        // The device thread shares a busy machine: a rare late block is its delay, not drift.
        bool mostly_within() const { return beyond * 10 <= within; }
    };

    // Runs frames at about 100 a second for the time given, as the live loop
    // does; the gaps seen over its last half.
    Gaps frames(std::chrono::milliseconds length)
    {
        const auto start = Clock::now();
        Clock::time_point jumped{};
        Gaps gaps;
        while (Clock::now() - start < length) {
            const auto now = Clock::now();
            timer->update(clock->step());
            if (loop_to > 0 && timer->row >= loop_to) {
                timer->row = loop_from;
                jumped = now;
            }
            follower->follow(*timer);
            std::this_thread::sleep_for(10ms);
            const double music = written_position();
            // Right after a jump the device still writes the block it took before.
            const bool settled = Clock::now() - jumped > 100ms;
            if (timer->playing && music >= 0.0 && settled && Clock::now() - start > length / 2) {
                const double gap = std::abs(music - timer->time());
                (gap <= allowance() ? gaps.within : gaps.beyond)++;
                gaps.worst = std::max(gaps.worst, gap);
            }
        }
        return gaps;
    }

    void expect_with_clock(const Gaps& gaps, const char* when)
    {
        EXPECT_GT(gaps.within, 10) << when;
        EXPECT_TRUE(gaps.mostly_within())
            << when << ": " << gaps.beyond << " of " << gaps.within + gaps.beyond << " frames apart by more than "
            << allowance() << " s, at most " << gaps.worst << " s";
    }

    // What may stand between the last frame written and the clock besides the
    // drift the follower allows: one device buffer, written at once.
    double allowance() const { return MusicFollower::TOLERANCE + static_cast<double>(buffer_frames) / RATE; }

    std::filesystem::path output;
    std::vector<int16_t> samples;
    AudioClip clip;
    SDL_AudioStream* stream = nullptr;
    int buffer_frames = 0;
    std::unique_ptr<SyncTimer> timer;
    std::unique_ptr<MusicFollower> follower;
    std::unique_ptr<MusicClock> clock;
    double loop_from = 0.0;
    double loop_to = 0.0;
};

TEST_F(MusicFollowerTest, StaysWithTheClockThroughPauseSeekAndLoop)
{
    expect_with_clock(frames(1500ms), "playing from the start");
    ASSERT_GT(written_position(), 0.5) << "the device wrote no music; the follower is at " << follower->position()
                                       << " s, " << SDL_GetAudioStreamQueued(stream) << " bytes queued, the device "
                                       << (SDL_AudioStreamDevicePaused(stream) ? "paused" : "playing") << ", "
                                       << std::filesystem::file_size(output) << " bytes written";

    timer->playing = false;
    frames(300ms);
    const double held = follower->position();
    frames(500ms);
    EXPECT_NEAR(follower->position(), held, 0.001) << "the music went on while the clock was held";
    timer->playing = true;
    expect_with_clock(frames(1000ms), "after the pause");

    timer->row = 40.0; // 10 s: a seek
    expect_with_clock(frames(1000ms), "after the seek");
    EXPECT_GT(timer->time(), 10.0);

    loop_from = 80.0; // rows 80 to 84: one second over and over
    loop_to = 84.0;
    timer->row = 80.0;
    expect_with_clock(frames(2500ms), "in the loop");
    EXPECT_GE(timer->row, 80.0);
    EXPECT_LT(timer->row, 84.0);
}

} // namespace
