// pixora-capture as a user runs it: stills that match the live program held at
// the same rows by a tracker, a short video checked with ffprobe, a contact
// sheet, and the messages for bad arguments. Everything runs in a scratch
// folder holding this test's own track files, beside links to the shaders and
// assets, so the result does not hang on the shipped choreography.
#include "support/image_diff.h"
#include "support/process.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"
#include "support/tracker_peer.h"
#include "support/xvfb.h"
#include "sync/device.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string CAPTURE = PIXORA_BINARY_DIR "/pixora-capture";

// The test's choreography: the machine alone until phase 20 streams in over
// rows 160-200 and phase 40 streams out over rows 280-320; the demo ends at row
// 400. Written to track files for the capture and sent to the live program by the tracker.
struct TestTrack {
    std::string name;
    std::vector<TrackKey> keys;
};
const std::vector<TestTrack> TRACKS = {
    {"exit", {{0, 0.0f, Hold}, {400, 1.0f, Hold}}},
    {"phase", {{0, 0.0f, Hold}, {160, 20.0f, Linear}, {200, 21.0f, Hold}, {280, 40.0f, Linear}, {320, 41.0f, Hold}}},
    {"shake_intensity", {{0, 1.0f, Hold}}},
    {"uliuli", {{0, 1.5f, Hold}}},
    {"cam.y", {{0, -4.0f, Hold}}},
    {"cam.x", {{0, 3.0f, Linear}, {400, -3.0f, Hold}}},
    {"luukku_rot", {{0, 0.0f, Linear}, {400, 1.5f, Hold}}},
};

RgbImage load_png(const fs::path& path)
{
    RgbImage image;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (pixels) {
        image.rgb.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 3);
        stbi_image_free(pixels);
    }
    return image;
}

// Lavapipe may round a few pixels differently between the two programs: more
// than 99% of the pixels lie within 8 levels on every channel.
bool matches(const RgbImage& a, const RgbImage& b)
{
    return a.width == b.width && a.height == b.height && compare_images(a, b, 8).changed_fraction < 0.01;
}

// Share of pixels in the rectangle whose brightest channel is above 16.
double lit_share(const RgbImage& image, int left, int top, int width, int height)
{
    size_t lit = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            lit += std::max({p[0], p[1], p[2]}) > 16 ? 1 : 0;
        }
    }
    return static_cast<double>(lit) / (static_cast<double>(width) * height);
}

// ffprobe's entries for the selected streams (all when empty) as one comma-separated line.
std::string probe(const fs::path& video, const std::string& streams, const std::string& entries)
{
    std::vector<std::string> argv{"ffprobe",       "-v",    "error", "-count_frames",
                                  "-show_entries", entries, "-of",   "csv=p=0"};
    if (!streams.empty()) {
        argv.insert(argv.end(), {"-select_streams", streams});
    }
    argv.push_back(video.string());
    std::string output = run_command(argv);
    while (!output.empty() && (output.back() == '\n' || output.back() == ',')) {
        output.pop_back();
    }
    return output;
}

// Every frame of the video decoded to RGB, in order.
std::vector<RgbImage> decode_frames(const fs::path& video, int width, int height)
{
    const fs::path raw = video.string() + ".rgb";
    run_command(
        {"ffmpeg", "-v", "error", "-y", "-i", video.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()});
    const std::vector<uint8_t> bytes = file_bytes(raw);
    fs::remove(raw);
    const size_t frame_bytes = static_cast<size_t>(width) * height * 3;
    std::vector<RgbImage> frames;
    for (size_t at = 0; at + frame_bytes <= bytes.size(); at += frame_bytes) {
        frames.push_back(
            RgbImage{width, height, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + frame_bytes)});
    }
    return frames;
}

// The mean difference of two images of one size, in levels per channel, over
// blocks of 8 x 8 pixels: the encoder's noise averages out, motion does not.
double mean_difference(const RgbImage& a, const RgbImage& b)
{
    double sum = 0.0;
    int blocks = 0;
    for (int top = 0; top + 8 <= a.height; top += 8) {
        for (int left = 0; left + 8 <= a.width; left += 8) {
            for (int channel = 0; channel < 3; ++channel) {
                int block = 0;
                for (int y = top; y < top + 8; ++y) {
                    for (int x = left; x < left + 8; ++x) {
                        block += a.pixel(x, y)[channel] - b.pixel(x, y)[channel];
                    }
                }
                sum += std::abs(block) / 64.0;
            }
            ++blocks;
        }
    }
    return sum / (3.0 * blocks);
}

class Capture : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = testsupport::make_run_dir("pixora-capture-test-" + std::to_string(getpid()));
        SyncDevice* device = create_sync_device("naytos");
        ASSERT_NE(device, nullptr);
        for (const TestTrack& track : TRACKS) {
            const int32_t index = add_track(device, track.name.c_str());
            ASSERT_GE(index, 0);
            for (const TrackKey& key : track.keys) {
                ASSERT_EQ(put_key(device->tracks[index], key), 0);
            }
            const fs::path file = folder_ / track_file_name("naytos", track.name.c_str());
            ASSERT_EQ(write_track_file(device->tracks[index], file.c_str()), 0) << file;
        }
        destroy_sync_device(device);
    }

    void TearDown() override { fs::remove_all(folder_); }

    // Runs pixora-capture in the scratch folder under the test's X server to its end.
    std::string capture(const std::vector<std::string>& arguments, ExitStatus& status,
                        std::map<std::string, std::string> env = {})
    {
        std::vector<std::string> argv{CAPTURE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        env.merge(xvfb_.environment());
        Process process(argv, env, folder_.string());
        status = process.wait(300s).value_or(ExitStatus{});
        return process.output();
    }

    fs::path folder_;
    Xvfb xvfb_{960, 480};
};

TEST_F(Capture, StillsMatchTheLiveProgramHeldAtTheSameRows)
{
    const int rows[] = {40, 170, 290}; // the machine alone, phase 20, phase 40
    ExitStatus status;
    const std::string output = capture({"--size", "960x480", "--at", "40r", "--at", "170r", "--at", "290r", "--at",
                                        "42.5s", "--stills", (folder_ / "stills").string()},
                                       status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    std::vector<RgbImage> stills;
    for (const int row : rows) {
        stills.push_back(load_png(folder_ / "stills" / ("pixora-" + std::to_string(row) + "r.png")));
        ASSERT_EQ(stills.back().width, 960) << row;
        ASSERT_EQ(stills.back().height, 480) << row;
        EXPECT_GT(stills.back().lit_fraction(), 0.1) << row;
    }
    // Row 170 is 42.5 s: the same moment taken twice gives the same image.
    EXPECT_EQ(load_png(folder_ / "stills" / "pixora-42.5s.png").rgb, stills[1].rgb);
    EXPECT_FALSE(matches(stills[0], stills[1]));
    EXPECT_FALSE(matches(stills[1], stills[2]));

    TrackerPeer tracker;
    Process live({PIXORA_BINARY_DIR "/pixora"}, xvfb_.environment(), folder_.string());
    ASSERT_TRUE(tracker.accept(60s)) << live.output();
    ASSERT_GE(tracker.wait_for_requests(TRACKS.size(), 60s).size(), TRACKS.size()) << live.output();
    tracker.pause(true);
    for (const TestTrack& track : TRACKS) {
        const int index = tracker.index_of(track.name);
        ASSERT_GE(index, 0) << track.name;
        for (const TrackKey& key : track.keys) {
            tracker.put_key(static_cast<uint32_t>(index), key.row, key.value, static_cast<uint8_t>(key.interpolation));
        }
    }
    for (size_t i = 0; i < std::size(rows); ++i) {
        tracker.seek(rows[i]);
        // The live program draws the new row within a few frames; until then the screen shows an older one.
        RgbImage shot;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!matches(shot, stills[i]) && std::chrono::steady_clock::now() < deadline && live.running()) {
            std::this_thread::sleep_for(300ms);
            shot = xvfb_.screenshot();
        }
        EXPECT_TRUE(matches(shot, stills[i]))
            << "row " << rows[i] << ": " << compare_images(shot, stills[i], 8).changed_fraction * 100.0
            << "% of the pixels differ by more than 8 levels\n"
            << live.output();
    }
}

TEST_F(Capture, ShortVideoHasEveryFrameAndTheMusic)
{
    const fs::path video = folder_ / "short.mp4";
    ExitStatus status;
    const std::string output =
        capture({"--duration", "2", "--rate", "30", "--size", "320x180", "--video", video.string()}, status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    EXPECT_NE(output.find("wrote " + video.string()), std::string::npos) << output;

    EXPECT_EQ(probe(video, "v:0", "stream=codec_name,width,height,nb_read_frames"), "h264,320,180,60");
    EXPECT_EQ(probe(video, "a:0", "stream=codec_name"), "aac");
    EXPECT_NEAR(std::atof(probe(video, "", "format=duration").c_str()), 2.0, 0.05);
}

TEST_F(Capture, PartsRenderedApartJoinIntoTheSameVideo)
{
    const std::vector<std::string> common = {"--duration", "2", "--rate", "30", "--size", "320x180"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return more;
    };
    ExitStatus status;
    std::string output = capture(with({"--jobs", "1", "--video", (folder_ / "one.mp4").string()}), status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    output = capture(with({"--jobs", "2", "--video", (folder_ / "two.mp4").string()}), status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    EXPECT_NE(output.find("rendering 60 frames in 2 processes"), std::string::npos) << output;
    // Parts made one at a time, as other machines would, then joined.
    for (const char* part : {"0:30", "30:60"}) {
        output = capture(
            with({"--frames", part, "--upload", "--video", (folder_ / (part + std::string(".mp4"))).string()}), status);
        ASSERT_TRUE(status.exited && status.code == 0) << output;
    }
    output = capture(with({"--upload", "--join", (folder_ / "0:30.mp4").string(), (folder_ / "30:60.mp4").string(),
                           "--video", (folder_ / "joined.mp4").string()}),
                     status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    // A part of the upload encoding must start on a GOP, so the joined video keeps them whole.
    output = capture(with({"--frames", "10:40", "--upload", "--video", (folder_ / "odd.mp4").string()}), status);
    EXPECT_EQ(status.code, 2) << output;
    EXPECT_NE(output.find("starts on a multiple of 30 frames"), std::string::npos) << output;

    const std::vector<RgbImage> one = decode_frames(folder_ / "one.mp4", 320, 180);
    ASSERT_EQ(one.size(), 60u);
    for (const char* name : {"two.mp4", "joined.mp4"}) {
        const fs::path video = folder_ / name;
        EXPECT_EQ(probe(video, "a:0", "stream=codec_name"), "aac") << name;
        EXPECT_NEAR(std::atof(probe(video, "", "format=duration").c_str()), 2.0, 0.05) << name;
        const std::vector<RgbImage> frames = decode_frames(video, 320, 180);
        ASSERT_EQ(frames.size(), one.size()) << name;
        // Each frame is the one-process video's frame of the same number, not a neighbour of it.
        for (size_t k = 0; k < frames.size(); ++k) {
            const double same = mean_difference(frames[k], one[k]);
            EXPECT_LT(same, 2.0) << name << " frame " << k;
            for (const size_t other : {k - 1, k + 1}) {
                if (other < one.size()) {
                    EXPECT_LT(same, mean_difference(frames[k], one[other])) << name << " frame " << k;
                }
            }
        }
    }
    EXPECT_EQ(probe(folder_ / "joined.mp4", "v:0", "stream=profile"), "High");
    // The parts' folders went with the parts.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string().find(".parts-"), std::string::npos) << entry.path();
    }
}

// A worker or the join that fails (ffmpeg standing in for a full disk, a
// killed encoder) ends the run with status 1 and the frames it concerned
// named; the video from before is left as it was, or none is made, and
// nothing of the run stays in the folder.
TEST_F(Capture, AFailedWorkerOrJoinKeepsTheEarlierVideoAndLeavesNothingBehind)
{
    const std::string real_ffmpeg = run_command({"sh", "-c", "command -v ffmpeg"});
    ASSERT_FALSE(real_ffmpeg.empty());
    const fs::path shim = folder_ / "bin";
    fs::create_directory(shim);
    {
        std::ofstream script(shim / "ffmpeg");
        script << "#!/bin/sh\ncase \"$*\" in *\"$FAIL_WHEN\"*) exit 1 ;; esac\nexec "
               << real_ffmpeg.substr(0, real_ffmpeg.find('\n')) << " \"$@\"\n";
    }
    fs::permissions(shim / "ffmpeg", fs::perms::owner_all);
    const std::string path = shim.string() + ":" + std::getenv("PATH");
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

    const struct {
        const char* what;
        const char* fail_when; // what in ffmpeg's arguments makes it fail
        bool earlier_video;
        const char* message;
    } cases[] = {
        {"a worker's encoder", "/.part1.", true, "the process rendering frames 30 to 59 failed"},
        {"the join", "concat", true, "could not join frames 0 to 59 into"},
        {"the join, with no video before", "concat", false, "could not join frames 0 to 59 into"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path video = folder_ / "video.mp4";
        fs::remove(video);
        if (c.earlier_video) {
            write_file(video.string(), earlier);
        }
        ExitStatus status;
        const std::string output = capture({"--duration", "2", "--rate", "30", "--size", "320x180", "--jobs", "2",
                                            "--video", video.string()},
                                           status, {{"PATH", path}, {"FAIL_WHEN", c.fail_when}});
        EXPECT_TRUE(status.exited && status.code == 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_NE(output.find(video.string() + (c.earlier_video ? " keeps what it held before" : " was not written")),
                  std::string::npos)
            << output;
        if (c.earlier_video) {
            EXPECT_EQ(file_bytes(video), earlier);
        } else {
            EXPECT_FALSE(fs::exists(video));
        }
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".parts-") == std::string::npos && name.find(".partial-") == std::string::npos)
                << name << " was left behind";
        }
    }
}

// A machine with no display, or no GPU behind it, stops the run before it
// draws: one message saying what is missing, status 1, the video from before
// as it was and nothing of the run left in the folder.
TEST_F(Capture, NoDisplayOrGpuIsOneMessageAndLeavesNothingBehind)
{
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        const char* message;
    } cases[] = {
        {"no display", {{"DISPLAY", ""}}, "needs a display for its window and GPU"},
        {"no GPU", {{"VK_ICD_FILENAMES", (folder_ / "no-such-driver.json").string()}}, "Failed to create GPU device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path video = folder_ / "video.mp4";
        write_file(video.string(), earlier);
        ExitStatus status;
        const std::string output = capture({"--duration", "1", "--rate", "30", "--size", "320x180", "--jobs", "1",
                                            "--video", video.string()},
                                           status, c.env);
        EXPECT_TRUE(status.exited && status.code == 1) << output;
        const size_t first = output.find(c.message);
        EXPECT_NE(first, std::string::npos) << output;
        EXPECT_EQ(output.find(c.message, first + 1), std::string::npos) << "said twice\n" << output;
        EXPECT_EQ(file_bytes(video), earlier);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".parts-") == std::string::npos && name.find(".partial-") == std::string::npos)
                << name << " was left behind";
        }
    }
}

TEST_F(Capture, ContactSheetLaysTheDemoOutInAGrid)
{
    const fs::path sheet_path = folder_ / "sheets" / "sheet.png";
    ExitStatus status;
    const std::string output =
        capture({"--size", "320x180", "--contact-sheet", sheet_path.string(), "--grid", "4x3"}, status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    // Cells of 320 x 180 with a 20-pixel label strip under each.
    const RgbImage sheet = load_png(sheet_path);
    ASSERT_EQ(sheet.width, 4 * 320);
    ASSERT_EQ(sheet.height, 3 * (180 + 20));
    for (int cell = 0; cell < 12; ++cell) {
        const int left = cell % 4 * 320;
        const int top = cell / 4 * 200;
        EXPECT_GT(lit_share(sheet, left, top, 320, 180), 0.1) << "frame of cell " << cell;
        EXPECT_GT(lit_share(sheet, left, top + 180, 320, 20), 0.01) << "time label of cell " << cell;
    }
}

TEST_F(Capture, MistakesExitWithAMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string path; // PATH for the run; empty keeps the test's own
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"--size", "12x5"}, "", 2, "--size: bad value 12x5"},
        {{"--size", "1921x1080"}, "", 2, "--size: bad value 1921x1080"},
        {{"--rate", "0"}, "", 2, "--rate: Value 0 not in range"},
        {{"--at", "12"}, "", 2, "--at: bad value 12"},
        {{"--at", "-3s"}, "", 2, "--at: bad value -3s"},
        {{"--grid", "65536x65536"}, "", 2, "--grid: bad value 65536x65536"},
        {{"--duration", "nan"}, "", 2, "--duration: bad value nan"},
        {{"--supersample", "5"}, "", 2, "--supersample: Value 5 not in range"},
        {{"--size", "8192x4096", "--supersample", "3"}, "", 2, "more than the 16384 pixels"},
        {{"--duration"}, "", 2, "--duration"},
        {{"--fast"}, "", 2, "not expected: --fast"},
        {{"--help"}, "", 0, "Usage: pixora-capture"},
        {{"--duration", "1"}, "/nonexistent", 1, "sudo apt-get install ffmpeg"},
    };
    for (const Case& c : cases) {
        ExitStatus status;
        const std::string output = capture(c.arguments, status,
                                           c.path.empty() ? std::map<std::string, std::string>{}
                                                          : std::map<std::string, std::string>{{"PATH", c.path}});
        EXPECT_TRUE(status.exited) << c.message;
        EXPECT_EQ(status.code, c.code) << c.message << "\n" << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_EQ(output.find("Usage: pixora-capture") != std::string::npos, c.code != 1) << output;
    }
}

// The demo as shipped, from its own track files: whatever the camera shows,
// the world round the room fills the picture, so the clear colour (pure
// black, which nothing lit here is) shows almost nowhere from 3 s in to 3 s
// before the end.
TEST(DemoPicture, PureBlackCoversAlmostNothingFromStartToEnd)
{
    Xvfb xvfb(960, 480);
    const fs::path folder = make_run_dir("pixora-black-test-" + std::to_string(getpid()));
    Process count({CAPTURE, "--count"}, xvfb.environment(), PIXORA_SOURCE_DIR);
    const std::optional<ExitStatus> counted = count.wait(120s);
    ASSERT_TRUE(counted && counted->exited && counted->code == 0) << count.output();
    const double seconds = std::stod(count.output()) / 60.0;
    std::vector<std::string> argv{CAPTURE, "--size", "320x180", "--stills", folder.string()};
    std::vector<std::string> names;
    for (double t = 3.0; t <= seconds - 3.0; t += 1.5) {
        char name[32];
        std::snprintf(name, sizeof name, "%.1fs", t);
        names.push_back(name);
        argv.insert(argv.end(), {"--at", names.back()});
    }
    Process capture(argv, xvfb.environment(), PIXORA_SOURCE_DIR);
    const std::optional<ExitStatus> status = capture.wait(600s);
    ASSERT_TRUE(status && status->exited && status->code == 0) << capture.output();
    std::vector<double> shares;
    for (const std::string& name : names) {
        const RgbImage still = load_png(folder / ("pixora-" + name + ".png"));
        ASSERT_EQ(still.width, 320) << name;
        size_t black = 0;
        for (size_t i = 0; i + 2 < still.rgb.size(); i += 3) {
            black += still.rgb[i] == 0 && still.rgb[i + 1] == 0 && still.rgb[i + 2] == 0 ? 1 : 0;
        }
        shares.push_back(static_cast<double>(black) / (still.rgb.size() / 3.0));
        EXPECT_LE(shares.back(), 0.05) << "pure black covers " << 100.0 * shares.back() << " % at " << name;
    }
    std::sort(shares.begin(), shares.end());
    EXPECT_LE(shares[shares.size() / 2], 0.01) << "the median share of pure black";
    fs::remove_all(folder);
}

} // namespace
