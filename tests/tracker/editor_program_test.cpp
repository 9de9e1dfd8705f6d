// The real editor in a terminal (tmux) driving the real demo under a private
// X server, as an author works: the demo's tracks appear in its order, a typed
// key changes the picture, Space pauses, a restarted demo gets the edited
// keys and the editor's pause, an exit key ends the demo, and Ctrl-S writes files the demo then
// plays from on its own; a row inserted over the camera's keys moves its
// motion one row later; the help and the music's bars show; the mouse, sent
// as the terminal's reports, moves the cursor and marks blocks.
#include "demo_content.h"
#include "editor_screen.h"
#include "support/image_diff.h"
#include "support/process.h"
#include "support/test_files.h"
#include "support/xvfb.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::compare_images;
using testsupport::Process;
using testsupport::RgbImage;
using testsupport::Xvfb;
namespace fs = std::filesystem;

const std::string PIXORA = PIXORA_BINARY_DIR "/pixora";
const std::string EDITOR = PIXORA_BINARY_DIR "/pixora-tracker";

// Whether the file holds the key (row, value, hold) among its keys.
bool file_has_key(const fs::path& file, int32_t row, float value)
{
    const std::vector<uint8_t> bytes = testsupport::file_bytes(file);
    uint8_t key[9] = {};
    std::memcpy(key, &row, 4);
    std::memcpy(key + 4, &value, 4);
    for (size_t at = 4; at + 9 <= bytes.size(); at += 9) {
        if (std::equal(key, key + 9, bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
            return true;
        }
    }
    return false;
}

class EditorDrivesTheDemo : public testing::Test {
protected:
    EditorDrivesTheDemo() : run_dir(testsupport::make_run_dir("pixora-editor-run"))
    {
        for (const auto& entry : fs::directory_iterator(PIXORA_SOURCE_DIR)) {
            if (entry.path().filename().string().starts_with("naytos_")) {
                fs::copy_file(entry.path(), run_dir / entry.path().filename());
            }
        }
    }
    ~EditorDrivesTheDemo() override { fs::remove_all(run_dir); }

    bool screen_shows(const TmuxSession& editor, const std::string& text, std::chrono::milliseconds timeout = 60s)
    {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeout);
    }
    RgbImage settled_screenshot()
    {
        std::this_thread::sleep_for(1500ms);
        return xvfb.screenshot();
    }

    fs::path run_dir;
    Xvfb xvfb;
};

TEST_F(EditorDrivesTheDemo, AnAuthorEditsPausesRestartsSavesAndEndsTheDemo)
{
    TmuxSession editor({EDITOR, "--dir", run_dir.string()}, run_dir.string());
    ASSERT_TRUE(screen_shows(editor, "waiting on 127.0.0.1:1338", 10s)) << editor.screen();

    auto demo = std::make_unique<Process>(std::vector<std::string>{PIXORA}, xvfb.environment(), run_dir.string());
    ASSERT_TRUE(screen_shows(editor, "connected |")) << editor.screen() << demo->output();
    ASSERT_TRUE(editor.wait_for_screen(columns_in_demo_order, 60s)) << editor.screen();
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 60s)) << demo->output();

    // Playing, the demo's rows come in; paused, they stop.
    const int first = status_row(editor.screen());
    ASSERT_TRUE(editor.wait_for_screen([&](const std::string& s) { return status_row(s) > first + 2; }, 30s))
        << editor.screen();
    editor.send_keys({"Space"});
    ASSERT_TRUE(screen_shows(editor, "| paused |", 5s)) << editor.screen();
    std::this_thread::sleep_for(500ms);
    const int paused_row = status_row(editor.screen());
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(status_row(editor.screen()), paused_row) << "the demo's row went on while paused";

    // A cam.x key typed at the paused row moves the camera.
    const RgbImage before = settled_screenshot();
    const auto still = compare_images(before, settled_screenshot());
    ASSERT_TRUE(go_to_track(editor, "cam.x")) << editor.screen();
    editor.send_keys({"9", "Enter"});
    ASSERT_TRUE(editor.wait_for_screen(
        [](const std::string& s) {
            const std::string status = line_with(s, " | row ");
            return status.find("| cam.x = 9 |") != std::string::npos && status.find("| unsaved") != std::string::npos;
        },
        5s))
        << editor.screen();
    const auto moved = compare_images(before, settled_screenshot());
    EXPECT_GT(moved.changed_fraction, 10 * still.changed_fraction + 0.01)
        << "the picture did not follow the cam.x key: " << moved.changed_fraction << " of it changed, "
        << still.changed_fraction << " while nothing was edited";

    // A demo restarted mid-session gets the edited keys: asked to save, it writes them.
    demo->kill();
    ASSERT_TRUE(screen_shows(editor, "gone, waiting on 127.0.0.1:1338", 10s)) << editor.screen();
    fs::remove(run_dir / "naytos_cam.x.track");
    demo = std::make_unique<Process>(std::vector<std::string>{PIXORA}, xvfb.environment(), run_dir.string());
    ASSERT_TRUE(screen_shows(editor, "connected |")) << editor.screen() << demo->output();
    ASSERT_TRUE(editor.wait_for_screen(columns_in_demo_order, 60s)) << editor.screen();
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 60s)) << demo->output();
    // The new demo takes the editor's pause at once: it stays at the paused row.
    std::this_thread::sleep_for(1500ms);
    EXPECT_NE(editor.screen().find("| paused |"), std::string::npos) << editor.screen();
    EXPECT_EQ(status_row(editor.screen()), paused_row) << editor.screen();
    editor.send_keys({"e"});
    bool saved = false;
    // Each file is synced to the disk before it replaces the old one, which takes a while on a busy machine.
    for (int i = 0; i < 600 && !saved; ++i) {
        std::this_thread::sleep_for(100ms);
        saved = file_has_key(run_dir / "naytos_cam.x.track", paused_row, 9.0f);
    }
    EXPECT_TRUE(saved) << "the restarted demo did not have the cam.x key at row " << paused_row << " ("
                       << testsupport::file_bytes(run_dir / "naytos_cam.x.track").size() << " bytes saved)\n"
                       << editor.screen() << demo->output();

    // An exit key of 1.0 at the row the demo stays paused at ends it.
    ASSERT_TRUE(screen_shows(editor, "| paused |", 5s)) << editor.screen();
    const int exit_row = status_row(editor.screen());
    ASSERT_TRUE(go_to_track(editor, "exit")) << editor.screen();
    editor.send_keys({"1", "Enter"});
    const auto ended = demo->wait(30s);
    ASSERT_TRUE(ended.has_value()) << "the exit key did not end the demo\n" << editor.screen();
    EXPECT_TRUE(ended->exited && ended->code == 0) << demo->output();

    // Ctrl-S writes the edited tracks; the demo alone then plays from them and ends at the exit key.
    editor.send_keys({"C-s"});
    ASSERT_TRUE(
        editor.wait_for_screen([](const std::string& s) { return s.find("| unsaved") == std::string::npos; }, 60s))
        << editor.screen();
    EXPECT_TRUE(file_has_key(run_dir / "naytos_exit.track", exit_row, 1.0f));
    EXPECT_TRUE(file_has_key(run_dir / "naytos_cam.x.track", paused_row, 9.0f));
    editor.send_keys({"q"});
    ASSERT_TRUE(editor.wait_for_screen([&](const std::string&) { return !editor.running(); }, 5s)) << editor.screen();

    const auto started = std::chrono::steady_clock::now();
    Process alone({PIXORA}, xvfb.environment(), run_dir.string());
    const auto status = alone.wait(120s);
    ASSERT_TRUE(status.has_value()) << alone.output();
    EXPECT_TRUE(status->exited && status->code == 0) << alone.output();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, exit_row / 4.0 + 60.0) << "the demo alone did not end at the saved exit key";
}

TEST_F(EditorDrivesTheDemo, InsertingARowMovesTheCameraOneRowLaterAndTheHelpAndMusicShow)
{
    TmuxSession editor({EDITOR, "--dir", run_dir.string(), "--music", PIXORA_SOURCE_DIR "/assets/bass_circus.wav"},
                       run_dir.string());
    ASSERT_TRUE(screen_shows(editor, "waiting on 127.0.0.1:1338", 10s)) << editor.screen();
    // The music's bars stand left of the row numbers: loud rows in the intro, full blocks somewhere.
    EXPECT_TRUE(screen_shows(editor, "\u2588", 5s)) << editor.screen();
    editor.send_keys({"?"});
    ASSERT_TRUE(screen_shows(editor, "keys (any key closes this)", 5s)) << editor.screen();
    EXPECT_NE(editor.screen().find("insert a row"), std::string::npos) << editor.screen();
    editor.send_keys({"Escape"});
    ASSERT_TRUE(
        editor.wait_for_screen([](const std::string& s) { return s.find("any key closes") == std::string::npos; }, 5s))
        << editor.screen();

    Process demo({PIXORA}, xvfb.environment(), run_dir.string());
    ASSERT_TRUE(screen_shows(editor, "connected |")) << editor.screen() << demo.output();
    ASSERT_TRUE(editor.wait_for_screen(columns_in_demo_order, 60s)) << editor.screen();
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 60s)) << demo.output();
    editor.send_keys({"Space"});
    ASSERT_TRUE(screen_shows(editor, "| paused |", 5s)) << editor.screen();

    // In bar 3 only the camera moves (no streams, no shaking, the door shut),
    // so the picture is the camera's. A cut there: cam.x holds 1 at row 19
    // and 9 from row 20.
    ASSERT_TRUE(go_to_row(editor, 19)) << editor.screen();
    ASSERT_TRUE(go_to_track(editor, "cam.x")) << editor.screen();
    editor.send_keys({"1", "Enter", "Down", "9", "Enter"});
    ASSERT_TRUE(editor.wait_for_screen(
        [](const std::string& s) {
            return status_row(s) == 20 && line_with(s, " | row ").find("cam.x = 9 |") != s.npos;
        },
        5s))
        << editor.screen();
    const RgbImage cut = settled_screenshot();
    const auto still = compare_images(cut, settled_screenshot());

    // A row inserted at row 0 in the three camera tracks: every key of theirs moves one row later.
    ASSERT_TRUE(go_to_row(editor, 0)) << editor.screen();
    ASSERT_TRUE(go_to_track(editor, "uliuli")) << editor.screen();
    editor.send_keys({"v", "Right", "Right", "IC"});
    ASSERT_TRUE(screen_shows(editor, "inserted a row", 5s)) << editor.screen();
    ASSERT_TRUE(go_to_row(editor, 20)) << editor.screen();
    const auto before_the_cut = compare_images(cut, settled_screenshot());
    ASSERT_TRUE(go_to_row(editor, 21)) << editor.screen();
    const auto a_row_later = compare_images(cut, settled_screenshot());
    EXPECT_GT(before_the_cut.changed_fraction, 10 * still.changed_fraction + 0.01)
        << "row 20 still shows the cut: " << before_the_cut.changed_fraction << " changed";
    EXPECT_LE(a_row_later.changed_fraction, 2 * still.changed_fraction + 0.001)
        << "row 21 does not show what row 20 showed before: " << a_row_later.changed_fraction << " changed";
    demo.kill();
}

// The mouse as a terminal reports it: a click moves the cursor, the wheel
// moves it by rows, a drag marks a block, a click on a header marks its
// column; Delete and Ctrl-S then show what was marked.
TEST(EditorMouse, ClicksTheWheelDragsAndHeadersInATerminal)
{
    const fs::path folder = testsupport::make_run_dir("pixora-editor-mouse");
    const fs::path text = folder / "c.txt";
    std::ofstream(text) << "# keys\nalpha 0 1\nalpha 4 2\nbeta 2 3\nbeta 6 4\n";
    TmuxSession editor({EDITOR, "--port", "14873", "--choreography", text.string()}, folder.string());
    ASSERT_TRUE(editor.wait_for_screen([](const std::string& s) { return s.find("alpha = 1") != s.npos; }, 20s))
        << editor.screen();
    const std::string header = editor.screen().substr(0, editor.screen().find('\n'));
    const int alpha = static_cast<int>(header.find("alpha"));
    const int beta = static_cast<int>(header.find("beta"));
    ASSERT_GE(alpha, 0) << header;
    ASSERT_GT(beta, alpha) << header;
    const auto shows = [&](const std::string& what) {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(what) != s.npos; }, 10s);
    };
    // Deletes what is marked (or under the cursor), saves, and reads the text.
    const auto deleted_and_saved = [&] {
        editor.send_keys({"DC"});
        EXPECT_TRUE(shows("| unsaved")) << editor.screen();
        editor.send_keys({"C-s"});
        EXPECT_TRUE(editor.wait_for_screen([](const std::string& s) { return s.find("| unsaved") == s.npos; }, 10s))
            << editor.screen();
        std::ifstream file(text);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };

    // Row r is drawn on line r + 1, under the header.
    editor.send_mouse(0, beta, 7);
    editor.send_mouse(3, beta, 7);
    EXPECT_TRUE(shows("| row 6 |") && shows("beta = 4")) << editor.screen();
    editor.send_mouse(65, beta, 7);
    EXPECT_TRUE(shows("| row 10 |")) << editor.screen();

    editor.send_mouse(0, alpha, 1);
    editor.send_mouse(32, beta, 3);
    editor.send_mouse(32, beta, 5);
    editor.send_mouse(3, beta, 5);
    EXPECT_TRUE(shows("| row 4 |") && shows("beta = 3")) << editor.screen();
    EXPECT_EQ(deleted_and_saved(), "# keys\nbeta 6 4\n");

    editor.send_mouse(0, beta, 0);
    editor.send_mouse(3, beta, 0);
    EXPECT_EQ(deleted_and_saved(), "# keys\n");
    editor.send_keys({"q"});
    fs::remove_all(folder);
}

// The everyday keys on a copy of the demo's choreography, as an author types
// them: go to a bar, a row and a time; find a track; step a key and undo it;
// fold a group and unfold it; copy a block, which reaches tmux's buffer
// through OSC 52, and paste it back at another row with tmux's bracketed paste.
TEST(EditorKeys, GoFindStepFoldCopyAndPasteInATerminal)
{
    const fs::path folder = testsupport::make_run_dir("pixora-editor-keys");
    fs::copy_file(fs::path(PIXORA_SOURCE_DIR) / demo_content::CHOREOGRAPHY_PATH, folder / "c.txt");
    TmuxSession editor({EDITOR, "--port", "14874", "--choreography", (folder / "c.txt").string()}, folder.string());
    editor.take_clipboard();
    const auto shows = [&](const std::string& what) {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(what) != s.npos; }, 10s);
    };
    ASSERT_TRUE(shows("| exit = 0 |")) << editor.screen();
    const struct {
        std::vector<std::string> keys;
        const char* shown;
    } steps[] = {
        {{"g", "17:1", "Enter"}, "| row 128 | 32.00 s | 17:1 |"},
        {{"g", "200", "Enter"}, "| row 200 |"},
        {{"g", "32s", "Enter"}, "| row 128 |"},
        {{"/", "uli", "Enter"}, "| uliuli = "},
        {{"/", "cam.x", "Enter", "g", "5:1", "Enter"}, "| cam.x = -5.5 | step 0.01 |"},
        {{">"}, "| cam.x = -5.49 |"},
        {{"}"}, "| cam.x = -5.39 |"},
        {{"u"}, "| cam.x = -5.49 |"},
        {{"u"}, "| cam.x = -5.5 |"},
        {{"z"}, "▸cam (2)"},
    };
    for (const auto& step : steps) {
        for (const std::string& key : step.keys) {
            if (key.size() > 1 && key != "Enter") {
                editor.send_text(key);
            } else {
                editor.send_keys({key});
            }
        }
        EXPECT_TRUE(shows(step.shown)) << step.shown << "\n" << editor.screen();
    }
    editor.send_keys({"z"});
    EXPECT_TRUE(editor.wait_for_screen([](const std::string& s) { return s.find("▸cam") == s.npos; }, 10s))
        << editor.screen();

    // cam.x and cam.y over rows 32 to 34 (their keys at 5:1), copied and pasted at 40:1 (row 312).
    editor.send_keys({"v", "Right", "Down", "Down", "y"});
    ASSERT_TRUE(shows("copied 2 tracks x 3 rows")) << editor.screen();
    const std::string copied = editor.paste_buffer();
    EXPECT_EQ(copied.rfind("cam.", 0), 0u) << copied;
    EXPECT_NE(copied.find("cam.x 5:1 -5.5 smoothstep\n"), std::string::npos) << copied;
    EXPECT_NE(copied.find("cam.y 5:1 -7 smoothstep\n"), std::string::npos) << copied;
    editor.send_keys({"g"});
    editor.send_text("40:1");
    editor.send_keys({"Enter"});
    ASSERT_TRUE(shows("| row 312 |")) << editor.screen();
    editor.paste(copied);
    EXPECT_TRUE(shows("pasted ")) << editor.screen();
    EXPECT_TRUE(shows("| cam.y = -7 |")) << editor.screen();
    editor.send_keys({"u"});
    EXPECT_TRUE(editor.wait_for_screen([](const std::string& s) { return s.find("| cam.y = -7 |") == s.npos; }, 10s))
        << "one undo takes the paste back\n" << editor.screen();
    editor.paste("cam.x 1 2\ncam.x one 2\n");
    EXPECT_TRUE(shows("not pasted: line 2:")) << editor.screen();
    editor.send_keys({"q", "y"});
    fs::remove_all(folder);
}

// The terminal closes under the editor, as a dropped SSH connection closes
// it: the unsaved edits are kept beside the text, and the next start over the
// same text offers them back; taken back and saved, the text holds them line
// for line as a save before the hang-up would have written it.
TEST(EditorRecovery, AHangUpKeepsTheUnsavedEditsForTheNextStart)
{
    const std::string original = "# keys\nalpha 0 1\nalpha 4 2 linear\n\nbeta 2 3 # the beat\n";
    // Types a value into alpha's key at row 4 and inserts a row over beta's keys.
    const auto edit = [](TmuxSession& editor) {
        editor.send_keys({"Down", "Down", "Down", "Down", "7.25", "Enter", "Right", "Up", "Up", "Up", "Up", "IC"});
        return editor.wait_for_screen(
            [](const std::string& s) {
                return s.find("beta = 0 |") == s.npos && s.find("| row 0 |") != s.npos && s.find("| unsaved") != s.npos;
            },
            10s);
    };
    const auto read = [](const fs::path& path) {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const auto started = [](TmuxSession& editor, const std::string& what) {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(what) != s.npos; }, 20s);
    };

    // What a save before the hang-up writes.
    const fs::path saved_folder = testsupport::make_run_dir("pixora-editor-saved");
    std::ofstream(saved_folder / "c.txt") << original;
    {
        TmuxSession editor({EDITOR, "--port", "0", "--choreography", "c.txt"}, saved_folder.string());
        ASSERT_TRUE(started(editor, "alpha = 1")) << editor.screen();
        ASSERT_TRUE(edit(editor)) << editor.screen();
        editor.send_keys({"C-s"});
        ASSERT_TRUE(started(editor, "saved c.txt")) << editor.screen();
        editor.send_keys({"q"});
    }
    const std::string saved = read(saved_folder / "c.txt");
    ASSERT_NE(saved, original);

    const fs::path folder = testsupport::make_run_dir("pixora-editor-hang-up");
    std::ofstream(folder / "c.txt") << original;
    {
        auto editor = std::make_unique<TmuxSession>(
            std::vector<std::string>{EDITOR, "--port", "0", "--choreography", "c.txt"}, folder.string());
        ASSERT_TRUE(started(*editor, "alpha = 1")) << editor->screen();
        ASSERT_TRUE(edit(*editor)) << editor->screen();
        // Gone at once, before the editor's own few seconds: only the hang-up keeps the edits.
        editor.reset();
    }
    const fs::path recovery = folder / "c.txt.recovery";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (read(recovery).find("\nend\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(read(recovery).find("\nend\n"), std::string::npos) << "no recovery file after the hang-up";
    EXPECT_EQ(read(folder / "c.txt"), original) << "the text is the author's to save";

    TmuxSession editor({EDITOR, "--port", "0", "--choreography", "c.txt"}, folder.string());
    ASSERT_TRUE(started(editor, "were kept: 2 keys in alpha, beta. r takes them back, x throws them away"))
        << editor.screen();
    editor.send_keys({"r"});
    ASSERT_TRUE(started(editor, "took back 2 keys")) << editor.screen();
    editor.send_keys({"C-s"});
    ASSERT_TRUE(started(editor, "saved c.txt")) << editor.screen();
    EXPECT_EQ(read(folder / "c.txt"), saved);
    EXPECT_FALSE(fs::exists(recovery)) << "saved, the recovery file is gone";
    editor.send_keys({"q"});
    fs::remove_all(folder);
    fs::remove_all(saved_folder);
}

} // namespace
