// The release packages where a viewer would run them (tools/release-check.sh
// makes them and a clean Debian 12 root, then runs these):
//  - the Linux archive unpacked in a root that holds only what runs it (Mesa,
//    Xvfb): it draws the demo, and SIGTERM ends it with status 0;
//  - the Linux author's tools start in that root;
//  - the Windows archive under Wine: it draws the demo and, with an exit key
//    put in its folder, ends by itself with status 0; its editor, in tmux,
//    pauses, seeks and ends its demo with a typed exit key, and goes, finds,
//    steps, folds, copies to the Windows clipboard and pastes; its author's
//    build finds that editor and follows a key edit; and the tests of the
//    parts with a Windows form (the sync library, the stop signals, the
//    editor's core and console input), cross-compiled, pass there too;
//  - the video: its streams are what upload sites ask for, and its sound
//    keeps under -1 dBTP;
//  - the notes: a file_id.diz of at most 40 columns and 10 lines.
// Without the environment the script gives, each test is skipped.
#include "editor_screen.h"
#include "support/image_diff.h"
#include "support/process.h"
#include "support/test_files.h"
#include "support/xvfb.h"
#include "support/xwd_image.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::ExitStatus;
using testsupport::Process;
namespace fs = std::filesystem;

// From the environment tools/release-check.sh sets; empty when not set.
std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class ReleasePackages : public testing::Test {
protected:
    void SetUp() override
    {
        folder = setting("PIXORA_RELEASE_DIR");
        name = setting("PIXORA_RELEASE_NAME");
        if (folder.empty() || name.empty()) {
            GTEST_SKIP() << "run by tools/release-check.sh, which makes the packages first";
        }
        scratch = fs::temp_directory_path() / ("pixora-release-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override
    {
        if (!scratch.empty()) {
            fs::remove_all(scratch);
        }
    }

    // Runs a command to its end; its output, with a failure when it did not succeed.
    static std::string run(const std::vector<std::string>& argv, std::chrono::seconds timeout = 120s,
                           std::map<std::string, std::string> env = {})
    {
        ExitStatus status;
        const std::string output = testsupport::run_command(argv, &status, std::move(env), timeout);
        EXPECT_TRUE(status.exited && status.code == 0) << argv[0] << " failed:\n" << output;
        return output;
    }

    // Whether the picture shows the demo: lit, and not one flat colour.
    static bool shows_the_demo(const testsupport::RgbImage& image)
    {
        return image.width > 0 && image.lit_fraction() > 0.2 && image.lit_fraction(200) < 0.9;
    }

    fs::path folder;
    std::string name;
    fs::path scratch;
};

TEST_F(ReleasePackages, TheLinuxProgramRunsOnACleanDebian12AndEndsOnSigterm)
{
    const fs::path root = setting("PIXORA_RUNTIME_ROOT");
    ASSERT_FALSE(root.empty()) << "PIXORA_RUNTIME_ROOT names the clean root";
    const fs::path opt = root / "opt";
    fs::remove_all(opt / name);
    run({"tar", "-xzf", (folder / (name + "-linux-x86_64.tar.gz")).string(), "-C", opt.string()});
    for (const char* file :
         {"pixora", "pixora-tracker", "pixora-live", "libSDL3.so.0", "README.txt", "file_id.diz", "naytos_exit.track",
          "src/shader/basic.vert.spv", "src/shader/basic.vert", "assets/bass_circus.wav", "assets/pesukone.glb"}) {
        EXPECT_TRUE(fs::exists(opt / name / file)) << file;
    }
    for (const char* program : {"pixora", "pixora-live"}) {
        const std::string dynamic = run({"readelf", "-d", (opt / name / program).string()});
        EXPECT_NE(dynamic.find("[$ORIGIN]"), std::string::npos) << program << "\n" << dynamic;
    }
    // The author's tools find every library they need in the root and the folder.
    for (const char* program : {"pixora-tracker", "pixora-live"}) {
        const std::string version =
            run({"chroot", root.string(), "/bin/sh", "-c", "cd /opt/" + name + " && exec ./" + program + " --version"});
        EXPECT_NE(version.find(program), std::string::npos) << version;
    }

    // The X server of the root, and the program started in its folder as a viewer would.
    testsupport::Xvfb xvfb(960, 480, root.string());
    Process demo({"chroot", root.string(), "/bin/sh", "-c", "cd /opt/" + name + " && exec ./pixora"},
                 {{"DISPLAY", xvfb.display()},
                  {"SDL_AUDIO_DRIVER", "dummy"},
                  {"VK_ICD_FILENAMES", ""},
                  {"SDL_VIDEO_DRIVER", ""},
                  {"WAYLAND_DISPLAY", ""}});
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 60s)) << demo.output();
    bool drawn = false;
    for (int i = 0; i < 60 && !drawn; ++i) {
        std::this_thread::sleep_for(1s);
        drawn = shows_the_demo(xvfb.screenshot());
    }
    EXPECT_TRUE(drawn) << "the demo drew nothing\n" << demo.output();
    kill(demo.pid(), SIGTERM);
    const auto status = demo.wait(30s);
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end it\n" << demo.output();
    EXPECT_TRUE(status->exited && status->code == 0) << demo.output();
}

class UnderWine : public ReleasePackages {
protected:
    void SetUp() override
    {
        ReleasePackages::SetUp();
        if (IsSkipped()) {
            return;
        }
        wine_env = {{"WINEPREFIX", setting("WINEPREFIX")}, {"WINEDEBUG", "-all"}};
        ASSERT_FALSE(wine_env["WINEPREFIX"].empty()) << "WINEPREFIX names the Wine prefix";
        // Wine makes its prefix at its first start, which on a new machine
        // takes a while. It is made here first, without a display, and the
        // tests begin once it is ready: wineboot has ended, and so has every
        // process it started. The tests' own limits then time the program,
        // not the prefix; this one only keeps a hung Wine from hanging the run.
        std::map<std::string, std::string> headless = wine_env;
        headless["DISPLAY"] = "";
        if (!fs::exists(fs::path(wine_env["WINEPREFIX"]) / "system.reg")) {
            run({"wineboot", "--init"}, 900s, headless);
        }
        run({"wineserver", "--wait"}, 900s, headless);
        ASSERT_FALSE(HasFailure()) << "no Wine prefix in " << wine_env["WINEPREFIX"];
    }
    void TearDown() override
    {
        // Wine's server outlives its programs; it goes with the test.
        if (!wine_env.empty()) {
            testsupport::run_command({"wineserver", "-k"}, nullptr, wine_env);
        }
        ReleasePackages::TearDown();
    }
    // The Windows archive unpacked in the scratch folder; its folder.
    fs::path unpack()
    {
        run({"unzip", "-q", (folder / (name + "-windows-x86_64.zip")).string(), "-d", scratch.string()});
        return scratch / name;
    }
    // The environment of a Windows program drawing on the display. Every
    // Wine program of the prefix shares one desktop, made by the first one:
    // the editor, drawing nothing, must know the display all the same.
    std::map<std::string, std::string> windowed(const testsupport::Xvfb& xvfb) const
    {
        std::map<std::string, std::string> env = wine_env;
        env["DISPLAY"] = xvfb.display();
        // No sound card here: SDL's default device would not open under Wine.
        env["SDL_AUDIO_DRIVER"] = "dummy";
        return env;
    }
    // The Windows editor in a terminal, in the package's folder, on its track files.
    TmuxSession windows_editor(const fs::path& program, const testsupport::Xvfb& xvfb) const
    {
        std::vector<std::string> command{"env"};
        for (const auto& [key, value] : windowed(xvfb)) {
            command.push_back(key + "=" + value);
        }
        command.insert(command.end(), {"wine", "pixora-tracker.exe"});
        return TmuxSession(command, program.string());
    }
    static bool shows(const TmuxSession& editor, const std::string& text, std::chrono::milliseconds timeout)
    {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout);
    }

    std::map<std::string, std::string> wine_env;
};

TEST_F(UnderWine, TheWindowsProgramDrawsTheDemoAndEndsAtItsExitKey)
{
    const fs::path program = unpack();
    for (const char* file : {"pixora.exe", "pixora-tracker.exe", "pixora-live.exe", "SDL3.dll", "README.txt",
                             "file_id.diz", "src/shader/basic.frag.spv", "src/shader/basic.frag"}) {
        ASSERT_TRUE(fs::exists(program / file)) << file;
    }
    // "exit" 0 from the start and 1.0 from row 40, ten seconds in.
    {
        std::ofstream exit_track(program / "naytos_exit.track", std::ios::binary | std::ios::trunc);
        const uint8_t bytes[] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0x80, 0x3F, 0};
        exit_track.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    testsupport::Xvfb xvfb;
    Process demo({"wine", "pixora.exe"}, windowed(xvfb), program.string());
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 120s, [&] { return demo.running(); })) << demo.output();
    // The window comes up before the assets are loaded: the first frames may be a while.
    bool drawn = false;
    for (int i = 0; i < 300 && !drawn && demo.running(); ++i) {
        drawn = shows_the_demo(xvfb.screenshot());
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(drawn) << "the demo drew nothing\n" << demo.output();
    const auto status = demo.wait(120s);
    ASSERT_TRUE(status.has_value()) << "the exit key did not end it\n" << demo.output();
    EXPECT_TRUE(status->exited && status->code == 0) << demo.output();
}

// The Windows editor as an author on Windows uses it with the Windows demo:
// in a console (Wine's, in tmux), on the package's track files. Space
// pauses the demo, Page Down seeks it 16 rows on, and an exit key typed at
// that row ends it, which it does only if the seek reached it.
TEST_F(UnderWine, TheWindowsEditorPausesSeeksAndEndsTheWindowsDemo)
{
    const fs::path program = unpack();
    const std::vector<uint8_t> exit_track_before = testsupport::file_bytes(program / "naytos_exit.track");
    testsupport::Xvfb xvfb;
    TmuxSession editor = windows_editor(program, xvfb);
    ASSERT_TRUE(shows(editor, "waiting on 127.0.0.1:1338", 180s)) << editor.screen();
    // The glyphs come through as UTF-8: the dots of the bar lines, the music's bars.
    EXPECT_NE(editor.screen().find("\u00b7"), std::string::npos) << editor.screen();
    EXPECT_NE(editor.screen().find("\u2588"), std::string::npos) << editor.screen();

    Process demo({"wine", "pixora.exe"}, windowed(xvfb), program.string());
    ASSERT_TRUE(shows(editor, "connected |", 180s)) << editor.screen() << demo.output();
    EXPECT_TRUE(editor.wait_for_screen(columns_in_demo_order, 60s)) << editor.screen();
    const int first = status_row(editor.screen());
    ASSERT_TRUE(editor.wait_for_screen([&](const std::string& s) { return status_row(s) > first + 2; }, 120s))
        << editor.screen() << demo.output();
    editor.send_keys({"Space"});
    ASSERT_TRUE(shows(editor, "| paused |", 10s)) << editor.screen();
    std::this_thread::sleep_for(1s);
    const int paused_row = status_row(editor.screen());
    editor.send_keys({"PageDown"});
    ASSERT_TRUE(editor.wait_for_screen([&](const std::string& s) { return status_row(s) == paused_row + 16; }, 10s))
        << editor.screen();
    ASSERT_TRUE(go_to_track(editor, "exit")) << editor.screen();
    editor.send_keys({"1", "Enter"});
    const auto ended = demo.wait(120s);
    ASSERT_TRUE(ended.has_value()) << "the exit key did not end the demo\n" << editor.screen() << demo.output();
    EXPECT_TRUE(ended->exited && ended->code == 0) << demo.output();

    // Quitting without saving leaves the package's track files as they were.
    editor.send_keys({"q"});
    ASSERT_TRUE(shows(editor, "y quits without saving", 10s)) << editor.screen();
    editor.send_keys({"y"});
    EXPECT_TRUE(editor.wait_for_screen([&](const std::string&) { return !editor.running(); }, 30s)) << editor.screen();
    EXPECT_EQ(testsupport::file_bytes(program / "naytos_exit.track"), exit_track_before);
}

// The Windows editor's everyday keys, through the console's input records, on
// the package's track files: go to a bar and a time, find a track, step a key
// and undo it, fold a group and unfold it, copy a block to the Windows
// clipboard and paste it back at another row with Ctrl-V.
TEST_F(UnderWine, TheWindowsEditorGoesFindsStepsFoldsCopiesAndPastes)
{
    const fs::path program = unpack();
    const std::vector<uint8_t> cam_y_before = testsupport::file_bytes(program / "naytos_cam.y.track");
    testsupport::Xvfb xvfb;
    TmuxSession editor = windows_editor(program, xvfb);
    ASSERT_TRUE(shows(editor, "waiting on 127.0.0.1:1338", 180s)) << editor.screen();
    const struct {
        std::vector<std::string> keys;
        const char* shown;
    } steps[] = {
        {{"g", "17:1", "Enter"}, "| row 128 | 32.00 s | 17:1 |"},
        {{"g", "32s", "Enter"}, "| row 128 |"},
        {{"/", "uli", "Enter"}, "| uliuli = "},
        {{"/", "cam.x", "Enter", "g", "5:1", "Enter"}, "| cam.x = -5.5 | step 0.01 |"},
        {{">"}, "| cam.x = -5.49 |"},
        {{"u"}, "| cam.x = -5.5 |"},
        {{"z"}, "\u25b8cam (2)"},
        {{"z", "v", "Right", "y"}, "copied 2 tracks x 1 rows"},
        {{"g", "40:1", "Enter", "C-v"}, "| cam.y = -7 |"},
    };
    for (const auto& step : steps) {
        for (const std::string& key : step.keys) {
            if (key.size() > 1 && key != "Enter" && key != "Right" && key != "C-v") {
                editor.send_text(key);
            } else {
                editor.send_keys({key});
            }
        }
        EXPECT_TRUE(shows(editor, step.shown, 30s)) << step.shown << "\n" << editor.screen();
    }
    EXPECT_TRUE(shows(editor, "pasted 2 keys", 10s)) << editor.screen();
    editor.send_keys({"q"});
    ASSERT_TRUE(shows(editor, "y quits without saving", 10s)) << editor.screen();
    editor.send_keys({"y"});
    EXPECT_TRUE(editor.wait_for_screen([&](const std::string&) { return !editor.running(); }, 30s)) << editor.screen();
    EXPECT_EQ(testsupport::file_bytes(program / "naytos_cam.y.track"), cam_y_before);
}

// The Windows author's build: it opens its window, finds the Windows editor,
// and its picture follows a camera key typed there while it is paused; an
// edited shader, with no compiler to be had, is told of once.
TEST_F(UnderWine, TheWindowsAuthorsBuildFollowsTheWindowsEditor)
{
    const fs::path program = unpack();
    testsupport::Xvfb xvfb;
    TmuxSession editor = windows_editor(program, xvfb);
    ASSERT_TRUE(shows(editor, "waiting on 127.0.0.1:1338", 180s)) << editor.screen();
    Process live({"wine", "pixora-live.exe"}, windowed(xvfb), program.string());
    ASSERT_TRUE(xvfb.wait_for_window("pixora-live", 180s, [&] { return live.running(); })) << live.output();
    ASSERT_TRUE(shows(editor, "connected |", 180s)) << editor.screen() << live.output();
    ASSERT_TRUE(editor.wait_for_screen(columns_in_demo_order, 60s)) << editor.screen();
    editor.send_keys({"Space"});
    ASSERT_TRUE(shows(editor, "| paused |", 10s)) << editor.screen();

    const auto settled = [&] {
        std::this_thread::sleep_for(3s);
        return xvfb.screenshot();
    };
    const testsupport::RgbImage before = settled();
    const auto still = testsupport::compare_images(before, settled());
    ASSERT_TRUE(go_to_track(editor, "cam.x")) << editor.screen();
    editor.send_keys({"9", "Enter"});
    ASSERT_TRUE(shows(editor, "| cam.x = 9 |", 10s)) << editor.screen();
    const auto moved = testsupport::compare_images(before, settled());
    EXPECT_GT(moved.changed_fraction, 10 * still.changed_fraction + 0.01)
        << "the picture did not follow the cam.x key: " << moved.changed_fraction << " of it changed, "
        << still.changed_fraction << " while nothing was edited\n"
        << live.output();

    // No shader compiler on this Windows' PATH: an edited shader is met with
    // one message, a second edit with none, and the picture goes on.
    const auto edit_shader = [&] {
        std::ofstream(program / "src/shader/basic.frag", std::ios::app) << "\n// edited\n";
    };
    const std::string no_compiler = "cannot start the shader compiler";
    edit_shader();
    ASSERT_TRUE(live.wait_for_output(no_compiler, 60s)) << live.output();
    std::this_thread::sleep_for(1s);
    edit_shader();
    std::this_thread::sleep_for(3s);
    const std::string output = live.output();
    EXPECT_EQ(output.find(no_compiler), output.rfind(no_compiler)) << output;
    EXPECT_TRUE(live.running()) << output;
    live.kill();
}

// The parts with a Windows form of their own: the sync library (sockets,
// files), the engine's stop signals, and the editor's core with its reading
// of the console's input (run in the checkout, whose key table it checks
// against docs/editor.md).
TEST_F(UnderWine, TheSeamTestsPassOnWindows)
{
    const fs::path tests = setting("PIXORA_WINDOWS_BUILD");
    ASSERT_FALSE(tests.empty()) << "PIXORA_WINDOWS_BUILD names the Windows build";
    const std::pair<const char*, std::string> programs[] = {
        {"tests/sync/test_sync.exe", scratch.string()},
        {"test_stop_signals.exe", scratch.string()},
        {"test_tracker.exe", PIXORA_SOURCE_DIR},
    };
    for (const auto& [program, folder_run_in] : programs) {
        ExitStatus status;
        const std::string output =
            testsupport::run_command({"wine", (tests / program).string()}, &status, wine_env, 300s, folder_run_in);
        EXPECT_TRUE(status.exited && status.code == 0) << program << "\n" << output;
        EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << program << "\n" << output;
    }
}

TEST_F(ReleasePackages, TheVideoIsWhatUploadSitesAskFor)
{
    const std::string video = (folder / (name + "-1080p60.mp4")).string();
    const std::string streams = run({"ffprobe", "-v", "error", "-show_streams", video});
    for (const char* expected :
         {"codec_name=h264", "profile=High", "pix_fmt=yuv420p", "width=1920", "height=1080", "r_frame_rate=60/1",
          "codec_name=aac", "profile=LC", "sample_rate=48000", "channels=2"}) {
        EXPECT_NE(streams.find(expected), std::string::npos) << expected << "\n" << streams;
    }
    std::smatch bit_rate;
    const std::string audio = streams.substr(streams.find("codec_name=aac"));
    ASSERT_TRUE(std::regex_search(audio, bit_rate, std::regex("bit_rate=([0-9]+)"))) << audio;
    EXPECT_NEAR(std::stod(bit_rate[1]), 320000.0, 40000.0) << "audio bit rate";

    // A key frame every 30 frames, and no other.
    const std::string frames = run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                    "frame=key_frame", "-of", "csv=p=0", video});
    std::istringstream lines(frames);
    int index = 0;
    int wrong = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            continue; // ffprobe's line for a frame's side data
        }
        wrong += (line.rfind('1', 0) == 0) != (index % 30 == 0);
        ++index;
    }
    EXPECT_GT(index, 60) << "frames in the video";
    EXPECT_EQ(wrong, 0) << "frames whose key-frame mark breaks the 30-frame GOP";

    // The sound as encoded stays under -1 dBTP.
    const std::string report =
        run({"ffmpeg", "-hide_banner", "-nostats", "-i", video, "-af", "ebur128=peak=true", "-f", "null", "-"});
    const std::string summary = report.substr(std::min(report.size(), report.rfind("Summary:")));
    std::smatch peak;
    ASSERT_TRUE(std::regex_search(summary, peak, std::regex(R"(Peak:\s+(-?[0-9.]+) dBFS)"))) << report;
    EXPECT_LE(std::stod(peak[1]), -1.0) << "true peak of the video's sound, dBTP";
}

TEST_F(ReleasePackages, TheNotesFitTheirPlaces)
{
    run({"tar", "-xzf", (folder / (name + "-linux-x86_64.tar.gz")).string(), "-C", scratch.string()});
    std::ifstream diz(scratch / name / "file_id.diz");
    int lines = 0;
    for (std::string line; std::getline(diz, line); ++lines) {
        EXPECT_LE(line.size(), 40u) << line;
    }
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 10);
    std::ifstream readme(scratch / name / "README.txt");
    std::stringstream text;
    text << readme.rdbuf();
    for (const std::string& expected : {name, std::string("Escape"), std::string("1338"), std::string("Vulkan")}) {
        EXPECT_NE(text.str().find(expected), std::string::npos) << expected;
    }
}

} // namespace
