// The real build/pixora-live as an author runs it, in a window on a private X
// server: its window size and a resize, the ways it is ended, shader hot
// reload, an editor that appears late, leaves and returns, the real editor's
// pause, which ends when the editor does, and a machine without sound.
#include "demo_content.h"
#include "demo_tracks.h"
#include "hot_reload.h"
#include "live/program_helpers.h"
#include "support/process.h"
#include "support/test_files.h"
#include "support/tracker_peer.h"
#include "support/xvfb.h"
#include "sync/device.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::free_port;
using testsupport::Process;
using testsupport::RgbImage;
using testsupport::TrackerPeer;
using testsupport::wait_for_picture;
using testsupport::Xvfb;
namespace fs = std::filesystem;

const std::string LIVE = PIXORA_BINARY_DIR "/pixora-live";
const std::string WINDOW = "pixora-live";

// What pixora-live reads from its working folder: the compiled shaders and
// their sources (free to edit), the assets and the demo's track files.
fs::path make_live_run_dir(const std::string& name)
{
    const fs::path root = testsupport::make_run_dir(name);
    const fs::path source = PIXORA_SOURCE_DIR;
    for (const char* shader : {"src/shader/basic.vert", "src/shader/basic.frag"}) {
        fs::copy_file(source / shader, root / shader);
    }
    for (const std::string& track : HotReload::track_files()) {
        fs::copy_file(source / track, root / track);
    }
    return root;
}

std::string window_id(const Xvfb& xvfb)
{
    std::string id = testsupport::run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + WINDOW + "$"},
                                              nullptr, {{"DISPLAY", xvfb.display()}});
    return id.substr(0, id.find('\n'));
}

struct Geometry {
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
};

// Where the window is and its size, as the X server has them.
Geometry window_geometry(const Xvfb& xvfb)
{
    const std::string out = testsupport::run_command({"xdotool", "getwindowgeometry", window_id(xvfb)}, nullptr,
                                                     {{"DISPLAY", xvfb.display()}});
    Geometry g;
    const size_t position = out.find("Position: ");
    const size_t size = out.find("Geometry: ");
    if (position != std::string::npos && size != std::string::npos) {
        std::sscanf(out.c_str() + position, "Position: %d,%d", &g.x, &g.y);
        std::sscanf(out.c_str() + size, "Geometry: %dx%d", &g.width, &g.height);
    }
    return g;
}

// The picture is centred in the window: the room's lit pixels centre there.
void expect_picture_centred_in(const RgbImage& shot, const Geometry& window)
{
    double x = 0.0;
    double y = 0.0;
    shot.lit_centroid(x, y);
    EXPECT_NEAR(x, window.x + window.width / 2.0, window.width / 8.0);
    EXPECT_NEAR(y, window.y + window.height / 2.0, window.height / 8.0);
}

// What a window manager sends when the close button is pressed.
void request_close(const Xvfb& xvfb)
{
    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_TRUE(display);
    const Window window = std::stoul(window_id(xvfb));
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

class LiveProgram : public testing::Test {
protected:
    // The build, with SDL's audio driver `audio` and any more of the environment.
    void start(std::vector<std::string> arguments, const std::string& dir_name, const std::string& audio = "dummy",
               const std::map<std::string, std::string>& more = {})
    {
        run_dir = make_live_run_dir(dir_name);
        arguments.insert(arguments.begin(), LIVE);
        std::map<std::string, std::string> environment = xvfb.environment(audio);
        environment.insert(more.begin(), more.end());
        live = std::make_unique<Process>(arguments, environment, run_dir.string());
        ASSERT_TRUE(xvfb.wait_for_window(WINDOW, 30s)) << live->output();
        ASSERT_TRUE(wait_for_picture(xvfb)) << live->output();
    }
    void TearDown() override
    {
        live.reset();
        fs::remove_all(run_dir);
    }
    // pixora-live runs until something ends it, so a generous wait still
    // tells an end that was not taken from a slow one on a loaded machine.
    void expect_clean_end(const char* how)
    {
        const auto status = live->wait(30s);
        ASSERT_TRUE(status.has_value()) << how << ": still running after 30 s\n" << live->output();
        EXPECT_TRUE(status->exited) << how << ": signal " << status->signal;
        EXPECT_EQ(status->code, 0) << how << "\n" << live->output();
    }

    Xvfb xvfb{1280, 720};
    fs::path run_dir;
    std::unique_ptr<Process> live;
    const std::string tracker = "127.0.0.1:" + std::to_string(free_port());
};

TEST_F(LiveProgram, OpensAWindowOfItsSizeAndThePictureFollowsAResize)
{
    start({"--size", "800x600", "--tracker", tracker}, "pixora-live-size");
    const Geometry opened = window_geometry(xvfb);
    EXPECT_EQ(opened.width, 800);
    EXPECT_EQ(opened.height, 600);
    expect_picture_centred_in(xvfb.screenshot(), opened);

    testsupport::run_command({"xdotool", "windowsize", window_id(xvfb), "480", "320"}, nullptr,
                             {{"DISPLAY", xvfb.display()}});
    std::this_thread::sleep_for(1500ms);
    const Geometry resized = window_geometry(xvfb);
    EXPECT_EQ(resized.width, 480);
    EXPECT_EQ(resized.height, 320);
    {
        SCOPED_TRACE("after the resize");
        expect_picture_centred_in(xvfb.screenshot(), resized);
    }
    ASSERT_TRUE(live->running()) << live->output();
}

TEST_F(LiveProgram, EndsCleanlyOnCtrlCTerminateTheCloseButtonAndEscape)
{
    start({"--tracker", tracker}, "pixora-live-ends");
    ::kill(live->pid(), SIGINT);
    expect_clean_end("SIGINT");

    start({"--tracker", tracker}, "pixora-live-ends");
    ::kill(live->pid(), SIGTERM);
    expect_clean_end("SIGTERM");

    start({"--tracker", tracker}, "pixora-live-ends");
    request_close(xvfb);
    expect_clean_end("close request");

    start({"--tracker", tracker}, "pixora-live-ends");
    ASSERT_TRUE(xvfb.press_key(WINDOW, "Escape"));
    expect_clean_end("Escape");
}

TEST_F(LiveProgram, ABrokenShaderKeepsTheLastPictureAndAFixedOneTakesEffect)
{
    start({"--row", "40", "--tracker", tracker}, "pixora-live-shader");
    const RgbImage before = xvfb.screenshot();
    const fs::path frag = run_dir / "src/shader/basic.frag";
    const fs::path spirv = run_dir / "src/shader/basic.frag.spv";
    const std::vector<uint8_t> good_spirv = testsupport::file_bytes(spirv);

    std::ofstream(frag, std::ios::app) << "\nthis is no GLSL\n";
    ASSERT_TRUE(live->wait_for_output("did not compile", 20s)) << live->output();
    EXPECT_NE(live->output().find("error"), std::string::npos) << "no compiler message\n" << live->output();
    std::this_thread::sleep_for(500ms);
    const RgbImage kept = xvfb.screenshot();
    kept.write_png((run_dir / "kept.png").string());
    EXPECT_GT(kept.lit_fraction(), before.lit_fraction() * 0.5) << "the picture went away";
    EXPECT_EQ(testsupport::file_bytes(spirv), good_spirv) << "the working program was replaced";

    std::ofstream(frag, std::ios::trunc) << "#version 450\n"
                                            "layout(location = 1) in vec2 in_uv;\n"
                                            "layout(set = 2, binding = 0) uniform sampler2D default_texture;\n"
                                            "layout(location = 0) out vec4 out_color;\n"
                                            "void main() { out_color = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    ASSERT_TRUE(live->wait_for_output("Rebuilt the pipeline with src/shader/basic.frag", 20s)) << live->output();
    std::this_thread::sleep_for(700ms);
    const RgbImage after = xvfb.screenshot();
    after.write_png((run_dir / "after.png").string());
    size_t red = 0;
    size_t lit = 0;
    for (int py = 0; py < after.height; ++py) {
        for (int px = 0; px < after.width; ++px) {
            const uint8_t* p = after.pixel(px, py);
            lit += p[0] > 16 || p[1] > 16 || p[2] > 16;
            red += p[0] > 200 && p[1] < 40 && p[2] < 40;
        }
    }
    EXPECT_GT(lit, 0u);
    EXPECT_GT(red, lit * 9 / 10) << "the fixed shader did not take effect";
    EXPECT_EQ(testsupport::file_bytes(spirv), good_spirv) << "the reload wrote into src/shader, the build's to write";
    ASSERT_TRUE(live->running()) << live->output();
}

TEST_F(LiveProgram, ARefusedModelKeepsTheLastGoodAndAGoodOneReplacesIt)
{
    // The room's file of its own, the other assets shared with the build.
    const fs::path assets = PIXORA_SOURCE_DIR "/assets";
    run_dir = make_live_run_dir("pixora-live-model");
    fs::remove(run_dir / "assets");
    fs::create_directory(run_dir / "assets");
    for (const auto& entry : fs::directory_iterator(assets)) {
        fs::create_symlink(entry.path(), run_dir / "assets" / entry.path().filename());
    }
    const fs::path room = run_dir / demo_content::KYLP.file;
    fs::remove(room);
    fs::copy_file(PIXORA_SOURCE_DIR "/" + std::string(demo_content::KYLP.file), room);
    live = std::make_unique<Process>(std::vector<std::string>{LIVE, "--row", "40", "--tracker", tracker},
                                     xvfb.environment(), run_dir.string());
    ASSERT_TRUE(wait_for_picture(xvfb)) << live->output();
    const double before = xvfb.screenshot().lit_fraction();

    std::ofstream(room, std::ios::trunc) << "glTF but not really";
    ASSERT_TRUE(live->wait_for_output("the last good model stays", 20s)) << live->output();
    EXPECT_NE(live->output().find(demo_content::KYLP.file), std::string::npos) << live->output();
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(xvfb.screenshot().lit_fraction(), before * 0.8) << "the room went away";

    // Another model with a mesh of the room's name: it stands where the room stood.
    fs::copy_file(PIXORA_SOURCE_DIR "/" + std::string(demo_content::UFO.file), room,
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(live->wait_for_output("Reloaded " + std::string(demo_content::KYLP.file), 20s)) << live->output();
    std::this_thread::sleep_for(700ms);
    EXPECT_LT(xvfb.screenshot().lit_fraction(), before * 0.7) << "the room is still drawn";
    ASSERT_TRUE(live->running()) << live->output();
}

TEST_F(LiveProgram, WithoutAnEditorReadsAChangedTrackFileAgain)
{
    start({"--tracker", tracker}, "pixora-live-tracks");
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(live->running()) << live->output();
    // 1.0 on the exit track from the first row: the demo ends by itself once it reads the file.
    SyncTrack exit{};
    ASSERT_EQ(put_key(&exit, TrackKey{0, 1.0f, Hold}), 0);
    const std::string file = HotReload::track_files()[demo_content::EXIT];
    ASSERT_EQ(write_track_file(&exit, (run_dir / file).c_str()), 0);
    std::free(exit.keys);
    const auto status = live->wait(10s);
    ASSERT_TRUE(status.has_value()) << "the changed track file was not read\n" << live->output();
    EXPECT_TRUE(status->exited && status->code == 0) << live->output();
    EXPECT_NE(live->output().find("Read " + file + " again"), std::string::npos) << live->output();
}

TEST_F(LiveProgram, FindsAnEditorThatAppearsLateLeavesAndReturns)
{
    const uint16_t port = free_port();
    start({"--tracker", "127.0.0.1:" + std::to_string(port)}, "pixora-live-editor");
    const std::vector<std::string> order(demo_content::TRACK_NAMES.begin(), demo_content::TRACK_NAMES.end());

    auto editor = std::make_unique<TrackerPeer>(port);
    ASSERT_TRUE(editor->accept(10s)) << live->output();
    EXPECT_EQ(editor->wait_for_requests(order.size(), 10s), order);
    EXPECT_TRUE(live->wait_for_output("Connected to the editor", 5s));

    editor.reset();
    ASSERT_TRUE(live->wait_for_output("The editor went away", 10s)) << live->output();
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(live->running()) << live->output();

    editor = std::make_unique<TrackerPeer>(port);
    ASSERT_TRUE(editor->accept(10s)) << live->output();
    EXPECT_EQ(editor->wait_for_requests(order.size(), 10s), order);
    ::kill(live->pid(), SIGINT);
    expect_clean_end("SIGINT after the editor returned");
}

// The real editor in a terminal beside the author's build: its pause stops
// the picture; quitting the editor lets it play on; an editor started again
// shows what the build does, and the two move together.
TEST_F(LiveProgram, TheEditorsPauseEndsWithTheEditor)
{
    const uint16_t port = free_port();
    start({"--tracker", "127.0.0.1:" + std::to_string(port)}, "pixora-live-pause");
    // The editor opens a copy of the choreography in the build's folder, beside its track files.
    fs::create_directories(run_dir / fs::path(demo_content::CHOREOGRAPHY_PATH).parent_path());
    fs::copy_file(fs::path(PIXORA_SOURCE_DIR) / demo_content::CHOREOGRAPHY_PATH,
                  run_dir / demo_content::CHOREOGRAPHY_PATH);
    const std::vector<std::string> editor_command = {PIXORA_BINARY_DIR "/pixora-tracker", "--port",
                                                     std::to_string(port)};
    const auto shows = [](const char* text) {
        return [text](const std::string& screen) { return screen.find(text) != std::string::npos; };
    };
    const auto moving = [&] {
        const RgbImage before = xvfb.screenshot();
        std::this_thread::sleep_for(1500ms);
        return xvfb.screenshot().rgb != before.rgb;
    };

    auto editor = std::make_unique<TmuxSession>(editor_command, run_dir.string());
    ASSERT_TRUE(editor->wait_for_screen(shows("connected |"), 20s)) << editor->screen() << live->output();
    ASSERT_TRUE(editor->wait_for_screen(shows("| playing |"), 5s)) << editor->screen();
    editor->send_keys({"Space"});
    ASSERT_TRUE(editor->wait_for_screen(shows("| paused |"), 5s)) << editor->screen();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(moving()) << "the editor's pause holds the picture";

    editor->send_keys({"q"});
    ASSERT_TRUE(live->wait_for_output("The editor went away", 10s)) << live->output();
    EXPECT_TRUE(moving()) << "with the editor gone the build plays on\n" << live->output();

    editor.reset(); // its terminal's server goes first: the next one takes its socket
    editor = std::make_unique<TmuxSession>(editor_command, run_dir.string());
    ASSERT_TRUE(editor->wait_for_screen(shows("connected |"), 20s)) << editor->screen() << live->output();
    EXPECT_TRUE(editor->wait_for_screen(shows("| playing |"), 5s)) << editor->screen();
    EXPECT_TRUE(moving()) << "an editor that plays finds the build playing";
    editor->send_keys({"Space"});
    ASSERT_TRUE(editor->wait_for_screen(shows("| paused |"), 5s)) << editor->screen();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(moving()) << "one Space pauses both";
    editor->send_keys({"q"});
}

// Without a sound card (a card that is not there, named to the sound
// library), the build says so in one line, keeps the library's own lines to
// itself and plays on.
TEST_F(LiveProgram, WithoutASoundDeviceSaysSoInOneLine)
{
    start({"--tracker", tracker}, "pixora-live-silent", "alsa", {{"ALSA_CARD", "pixora-no-such-card"}});
    ASSERT_TRUE(live->wait_for_output("no sound device: playing without sound", 10s)) << live->output();
    EXPECT_EQ(live->output().find("ALSA"), std::string::npos) << live->output();
    ASSERT_TRUE(live->running()) << live->output();
}

} // namespace
