// The author's loop end to end, in a fresh copy of the repository: the real
// editor, started at its root, sets a key and saves; builds in a new build
// folder, and after the generator's source changed, keep the saved key; the
// demo run from the root plays it; and git shows the edit as one line of the
// choreography with every comment kept. A re-time (a block over the camera's
// tracks, Insert twice) changes only the moved keys' lines, in place.
#include "choreography.h"
#include "support/process.h"
#include "support/test_files.h"
#include "support/xvfb.h"
#include "tmux_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using testsupport::ExitStatus;
namespace fs = std::filesystem;

const fs::path SOURCE = PIXORA_SOURCE_DIR;

// A command run in a folder to its end; its output, with a failure when it failed.
std::string run_in(const fs::path& folder, const std::vector<std::string>& argv,
                   std::chrono::milliseconds timeout = 600s)
{
    ExitStatus status;
    const std::map<std::string, std::string> env = {
        {"GIT_AUTHOR_NAME", "test"}, {"GIT_AUTHOR_EMAIL", "test@localhost"},
        {"GIT_COMMITTER_NAME", "test"}, {"GIT_COMMITTER_EMAIL", "test@localhost"}};
    const std::string output = testsupport::run_command(argv, &status, env, timeout, folder.string());
    EXPECT_TRUE(status.exited && status.code == 0) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << "\n"
                                                   << output;
    return output;
}

std::string text_of(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> comment_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with("#")) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool track_file_has_key(const fs::path& file, int32_t row, float value)
{
    const std::vector<uint8_t> bytes = testsupport::file_bytes(file);
    for (size_t at = 4; at + 9 <= bytes.size(); at += 9) {
        int32_t key_row;
        float key_value;
        std::memcpy(&key_row, &bytes[at], 4);
        std::memcpy(&key_value, &bytes[at + 4], 4);
        if (key_row == row && key_value == value) {
            return true;
        }
    }
    return false;
}

class FreshClone : public testing::Test {
protected:
    FreshClone() : clone(fs::temp_directory_path() / ("pixora-clone-" + std::to_string(getpid())))
    {
        // The working tree's own files, committed afresh, as a clone of them would be.
        fs::remove_all(clone);
        fs::create_directories(clone);
        const std::string files = run_in(SOURCE, {"git", "ls-files"});
        std::istringstream names(files);
        for (std::string name; std::getline(names, name);) {
            if (fs::is_regular_file(SOURCE / name)) {
                fs::create_directories((clone / name).parent_path());
                fs::copy_file(SOURCE / name, clone / name);
            }
        }
        run_in(clone, {"git", "init", "-q"});
        run_in(clone, {"git", "add", "-A"});
        run_in(clone, {"git", "commit", "-qm", "fresh"});
        // What tools/setup.sh leaves in a checkout: the way to an SDL3 it built.
        if (fs::exists(SOURCE / ".deps")) {
            fs::create_directory_symlink(SOURCE / ".deps", clone / ".deps");
        }
    }
    ~FreshClone() override { fs::remove_all(clone); }

    // Configures the build folder (if new) and builds the track files in it
    // (unoptimised: the generator is compiled in two folders and runs briefly).
    void build_tracks(const std::string& folder)
    {
        run_in(clone, {CMAKE_COMMAND, "-S", ".", "-B", folder, "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=Debug"});
        run_in(clone, {CMAKE_COMMAND, "--build", folder, "--target", "pixora_tracks", "-j2"});
    }

    fs::path clone;
};

TEST_F(FreshClone, ASavedKeySurvivesEveryBuildAndPlays)
{
    build_tracks("build");
    const std::string before = text_of(clone / CHOREOGRAPHY_PATH);

    // The exit track, first in the text, gets 1.0 at row 8: the demo then ends after two seconds.
    TmuxSession editor({PIXORA_BINARY_DIR "/pixora-tracker", "--port", "14871"}, clone.string());
    ASSERT_TRUE(editor.wait_for_screen(
        [](const std::string& s) { return s.find(std::string("exit = 0 | step 0.1 | ") + CHOREOGRAPHY_PATH) != s.npos; },
        20s))
        << editor.screen();
    editor.send_keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "1", "Enter", "C-s"});
    ASSERT_TRUE(editor.wait_for_screen(
        [](const std::string& s) { return s.find(std::string("saved ") + CHOREOGRAPHY_PATH) != s.npos; }, 20s))
        << editor.screen();
    editor.send_keys({"q"});

    const std::string after = text_of(clone / CHOREOGRAPHY_PATH);
    const std::string diff = run_in(clone, {"git", "diff", "--numstat", "--", CHOREOGRAPHY_PATH});
    int added = 0;
    int removed = 0;
    ASSERT_EQ(std::sscanf(diff.c_str(), "%d %d", &added, &removed), 2) << diff;
    EXPECT_LE(added + removed, 2) << run_in(clone, {"git", "diff"});
    EXPECT_EQ(comment_lines(after), comment_lines(before));
    const fs::path exit_file = clone / "naytos_exit.track";
    EXPECT_TRUE(track_file_has_key(exit_file, 8, 1.0f));

    // A build in a new folder, and a rebuild after the generator changed, keep the key.
    build_tracks("build-new");
    EXPECT_TRUE(track_file_has_key(exit_file, 8, 1.0f));
    fs::last_write_time(clone / "tools/trackgen/main.cpp", fs::file_time_type::clock::now());
    build_tracks("build-new");
    EXPECT_TRUE(track_file_has_key(exit_file, 8, 1.0f));
    EXPECT_EQ(text_of(clone / CHOREOGRAPHY_PATH), after);

    // The demo, run from the root with the data a build puts there, plays the key: it ends by itself.
    for (const auto& entry : fs::directory_iterator(SOURCE / "src/shader")) {
        if (entry.path().extension() == ".spv") {
            fs::copy_file(entry.path(), clone / "src/shader" / entry.path().filename());
        }
    }
    fs::create_directory_symlink(SOURCE / "assets", clone / "assets");
    testsupport::Xvfb xvfb;
    const auto started = std::chrono::steady_clock::now();
    testsupport::Process demo({PIXORA_BINARY_DIR "/pixora"}, xvfb.environment(), clone.string());
    const auto status = demo.wait(90s);
    ASSERT_TRUE(status.has_value()) << "the demo did not end at the saved exit key\n" << demo.output();
    EXPECT_TRUE(status->exited && status->code == 0) << demo.output();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

// "row:value:interpolation" of every key.
std::string keys_of(const ChoreographyTrack& track)
{
    std::ostringstream text;
    for (const TrackKey& key : track.keys) {
        text << key.row << ":" << key.value << ":" << static_cast<int>(key.interpolation) << " ";
    }
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The camera delayed by a beat, as an author does it: a block over cam.x,
// cam.y and uliuli from row 32, Insert twice, Ctrl-S. Every moved key stays on
// its own line under its heading; the text reads back to the moved keys.
TEST_F(FreshClone, ARetimeChangesOnlyTheMovedKeysLinesInPlace)
{
    const std::string before = text_of(clone / CHOREOGRAPHY_PATH);
    const std::set<std::string> moved_tracks = {"cam.x", "cam.y", "uliuli"};
    size_t moved_keys = 0;
    std::vector<ChoreographyTrack> expected = ChoreographyText(before).tracks();
    for (ChoreographyTrack& track : expected) {
        for (TrackKey& key : track.keys) {
            if (moved_tracks.contains(track.name) && key.row >= 32) {
                key.row += 2;
                ++moved_keys;
            }
        }
    }
    ASSERT_GT(moved_keys, 10u);

    TmuxSession editor({PIXORA_BINARY_DIR "/pixora-tracker", "--port", "14874"}, clone.string());
    const auto shows = [&](const std::string& what) {
        return editor.wait_for_screen([&](const std::string& s) { return s.find(what) != s.npos; }, 20s);
    };
    ASSERT_TRUE(shows("| exit = 0 | ")) << editor.screen();
    editor.send_keys({"Right", "Right", "PageDown", "PageDown"});
    ASSERT_TRUE(shows("| row 32 |") && shows("| cam.x = ")) << editor.screen();
    editor.send_keys({"v", "Right", "Right"});
    ASSERT_TRUE(shows("| uliuli = ")) << editor.screen();
    editor.send_keys({"IC", "IC", "C-s"});
    ASSERT_TRUE(shows(std::string("saved ") + CHOREOGRAPHY_PATH)) << editor.screen();
    editor.send_keys({"q"});

    const std::string after = text_of(clone / CHOREOGRAPHY_PATH);
    const ChoreographyText read_back(after);
    ASSERT_TRUE(read_back.errors().empty()) << read_back.errors().front();
    ASSERT_EQ(read_back.tracks().size(), expected.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        EXPECT_EQ(read_back.tracks()[t].name, expected[t].name);
        EXPECT_EQ(keys_of(read_back.tracks()[t]), keys_of(expected[t])) << expected[t].name;
    }

    // Line for line: only lines of the moved tracks changed, no more of them
    // than keys moved (a beats line moves whole), none came or went.
    const std::vector<std::string> old_lines = lines_of(before);
    const std::vector<std::string> new_lines = lines_of(after);
    ASSERT_EQ(new_lines.size(), old_lines.size()) << run_in(clone, {"git", "diff"});
    size_t changed = 0;
    for (size_t i = 0; i < old_lines.size(); ++i) {
        if (old_lines[i] == new_lines[i]) {
            continue;
        }
        ++changed;
        std::istringstream words(old_lines[i]);
        std::string track;
        words >> track;
        if (track == "beats") {
            words >> track;
        }
        EXPECT_TRUE(moved_tracks.contains(track)) << "line " << i + 1 << ": " << old_lines[i] << " -> " << new_lines[i];
    }
    EXPECT_GT(changed, 0u);
    EXPECT_LE(changed, moved_keys);
    const std::string diff = run_in(clone, {"git", "diff", "--numstat", "--", CHOREOGRAPHY_PATH});
    size_t added = 0;
    size_t removed = 0;
    ASSERT_EQ(std::sscanf(diff.c_str(), "%zu %zu", &added, &removed), 2) << diff;
    EXPECT_EQ(added, changed);
    EXPECT_EQ(removed, changed);
}

} // namespace
