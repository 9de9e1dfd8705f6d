// The real demo as a person sees and hears it: build/pixora under a private X
// server with Mesa's CPU Vulkan driver, once playing alone from its track
// files to the end, once driven by a tracker peer on the tracker's port.
#include "demo_content.h"
#include "demo_tracks.h"
#include "support/image_diff.h"
#include "support/process.h"
#include "support/sound.h"
#include "support/test_files.h"
#include "support/tracker_peer.h"
#include "support/xvfb.h"

#include <SDL3/SDL_audio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::compare_images;
using testsupport::file_bytes;
using testsupport::first_sound;
using testsupport::Process;
using testsupport::RgbImage;
using testsupport::TrackerPeer;
using testsupport::Xvfb;

const std::string PIXORA = PIXORA_BINARY_DIR "/pixora";

// A run directory with the shipped track files too, so that a tracker's save
// cannot touch the repository's files.
std::filesystem::path make_demo_run_dir(const std::string& name)
{
    const std::filesystem::path root = testsupport::make_run_dir(name);
    for (const auto& entry : std::filesystem::directory_iterator(PIXORA_SOURCE_DIR)) {
        if (entry.path().filename().string().starts_with("naytos_")) {
            std::filesystem::copy_file(entry.path(), root / entry.path().filename());
        }
    }
    return root;
}

// Share of a centred box of the picture that is lit.
double centre_lit(const RgbImage& shot, int half = 40)
{
    int lit = 0;
    for (int y = shot.height / 2 - half; y < shot.height / 2 + half; ++y) {
        for (int x = shot.width / 2 - half; x < shot.width / 2 + half; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            lit += std::max({p[0], p[1], p[2]}) > 16;
        }
    }
    return lit / double(4 * half * half);
}

TEST(DemoProgram, PlaysAloneWithItsMusicToTheEndAndExitsByItsTrack)
{
    const auto run_dir = make_demo_run_dir("pixora-demo-run");
    const auto audio = run_dir / "audio.raw";
    Xvfb xvfb;
    auto env = xvfb.environment("disk");
    env["SDL_AUDIO_DISK_OUTPUT_FILE"] = audio.string();
    const auto started = std::chrono::steady_clock::now();
    Process pixora({PIXORA}, env, run_dir.string());
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 30s)) << pixora.output();

    // Three moments of the choreography, by the wall clock: the machine in the
    // intro, the stream in, the stream out.
    const struct {
        std::chrono::seconds at;
        const char* name;
    } moments[] = {{14s, "intro"}, {45s, "stream-in"}, {75s, "stream-out"}};
    for (const auto& moment : moments) {
        std::this_thread::sleep_until(started + moment.at);
        ASSERT_TRUE(pixora.running()) << pixora.output();
        const RgbImage shot = xvfb.screenshot();
        shot.write_png((run_dir / (std::string(moment.name) + ".png")).string());
        EXPECT_GT(shot.lit_fraction(), 0.1) << moment.name << ": the picture is black";
        EXPECT_GT(centre_lit(shot), 0.9) << moment.name << ": the machine is not in the middle";
    }

    const auto status = pixora.wait(90s);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(status.has_value()) << "still running after the music\n" << pixora.output();
    EXPECT_TRUE(status->exited && status->code == 0) << pixora.output();
    EXPECT_GE(seconds, 96.0) << "ended before the music did";

    // What the audio device played is the music: lined up at the first sound,
    // a second of it sample for sample, and nearly all of it in length.
    const std::vector<uint8_t> played = file_bytes(audio);
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    ASSERT_TRUE(
        SDL_LoadWAV((std::string(PIXORA_SOURCE_DIR) + "/" + demo_content::MUSIC_FILE).c_str(), &spec, &data, &length));
    const auto* clip = reinterpret_cast<const int16_t*>(data);
    const auto* out = reinterpret_cast<const int16_t*>(played.data());
    const size_t clip_count = length / 2;
    const size_t out_count = played.size() / 2;
    EXPECT_GE(out_count, clip_count * 95 / 100);
    const size_t a = first_sound(out, out_count);
    const size_t b = first_sound(clip, clip_count);
    size_t differing = 0;
    for (size_t i = 0; i < 88200 && a + i < out_count && b + i < clip_count; ++i) {
        differing += std::abs(out[a + i] - clip[b + i]) > 1;
    }
    SDL_free(data);
    EXPECT_EQ(differing, 0u);
    std::filesystem::remove_all(run_dir);
}

class TrackerDrivenDemo : public testing::Test {
protected:
    // Holds the picture for a moment, so that the change reaches the screen, and takes it.
    RgbImage settle_and_shoot()
    {
        std::this_thread::sleep_for(700ms);
        peer.reported_rows();
        return xvfb.screenshot();
    }
    uint32_t track(const char* name) { return static_cast<uint32_t>(peer.index_of(name)); }

    TrackerPeer peer;
    Xvfb xvfb;
};

TEST_F(TrackerDrivenDemo, PausesSeeksEditsSavesAndEnds)
{
    const auto run_dir = make_demo_run_dir("pixora-tracker-run");
    Process pixora({PIXORA}, xvfb.environment(), run_dir.string());
    ASSERT_TRUE(peer.accept(30s)) << pixora.output();
    const std::vector<std::string> order(demo_content::TRACK_NAMES.begin(), demo_content::TRACK_NAMES.end());
    EXPECT_EQ(peer.wait_for_requests(7, 30s), order);
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 30s)) << pixora.output();

    // The tracker owns the keys now: stop, and set up a view of the machine.
    peer.pause(true);
    peer.seek(100);
    peer.put_key(track("cam.x"), 0, 0.9f);
    peer.put_key(track("cam.y"), 0, -2.8f);
    peer.put_key(track("uliuli"), 0, 0.6f);
    const RgbImage closed = settle_and_shoot();
    EXPECT_GT(closed.lit_fraction(), 0.5);

    // The door swings open: the change sits on the machine, in the middle of the picture.
    peer.put_key(track("luukku_rot"), 0, -1.5f);
    const RgbImage open = settle_and_shoot();
    const auto door = compare_images(closed, open);
    EXPECT_GT(door.changed_fraction, 0.01);
    EXPECT_NEAR(door.centroid_x, closed.width / 2.0, closed.width * 0.2);
    EXPECT_NEAR(door.centroid_y, closed.height / 2.0, closed.height * 0.25);

    // Moving a camera key moves the picture.
    peer.put_key(track("cam.x"), 0, -0.6f);
    const auto moved = compare_images(open, settle_and_shoot());
    EXPECT_GT(moved.changed_fraction, 0.2);

    // From further down the stream's path, each phase brings many small objects into view.
    peer.put_key(track("cam.x"), 0, 2.0f);
    peer.put_key(track("cam.y"), 0, -8.5f);
    peer.put_key(track("uliuli"), 0, 1.8f);
    const RgbImage far = settle_and_shoot();
    for (const float phase : {20.5f, 40.5f}) {
        peer.put_key(track("phase"), 0, phase);
        const auto stream = compare_images(far, settle_and_shoot());
        EXPECT_GE(stream.patches, 10) << "phase " << phase;
    }
    peer.put_key(track("phase"), 0, 0.0f);

    // While paused no row is reported; playing again reports rows from the seek onwards.
    const size_t reported_while_playing = peer.reported_rows().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(peer.reported_rows().size(), reported_while_playing);
    peer.pause(false);
    for (int i = 0; i < 50 && peer.reported_rows(100ms).size() == reported_while_playing; ++i) { }
    const std::vector<int32_t>& rows = peer.reported_rows();
    ASSERT_GT(rows.size(), reported_while_playing) << pixora.output();
    EXPECT_GE(rows[reported_while_playing], 100);
    peer.pause(true);

    // Saving writes every track to its file: "cam.x" now holds the one key 2.0 at row 0.
    peer.save_all();
    const auto file = run_dir / "naytos_cam.x.track";
    bool saved = false;
    for (int i = 0; i < 50 && !saved; ++i) {
        std::this_thread::sleep_for(100ms);
        const std::vector<uint8_t> bytes = file_bytes(file);
        const float value = 2.0f;
        std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0};
        expected.resize(12);
        std::memcpy(&expected[8], &value, 4);
        expected.push_back(0);
        saved = bytes == expected;
    }
    EXPECT_TRUE(saved) << "naytos_cam.x.track was not saved with the tracker's key";

    // And 1.0 on "exit" ends the demo, cleanly.
    peer.put_key(track("exit"), 0, 1.0f);
    const auto status = pixora.wait(30s);
    ASSERT_TRUE(status.has_value()) << pixora.output();
    EXPECT_TRUE(status->exited && status->code == 0) << pixora.output();
    std::filesystem::remove_all(run_dir);
}

} // namespace
