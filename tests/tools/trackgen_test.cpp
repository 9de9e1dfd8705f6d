// pixora-trackgen on what would cost the demo its keys: a choreography line
// that asks for absurd work is refused with its file and line before it costs
// memory, and a track file that is there but cannot be read makes --export
// fail, naming the file and why, rather than print it as an empty track.
#include "support/process.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using testsupport::ExitStatus;

const std::string TRACKGEN = PIXORA_BINARY_DIR "/pixora-trackgen";

TEST(Trackgen, RefusesAbsurdTextAndUnreadableTrackFilesByName)
{
    const fs::path shipped = PIXORA_SOURCE_DIR "/tools/trackgen/choreography.txt";
    // The line added after the shipped text's last.
    std::ifstream text(shipped);
    const std::string added_line =
        "c.txt:" + std::to_string(std::count(std::istreambuf_iterator<char>(text), {}, '\n') + 1) + ": ";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::function<void()> prepare; // in a folder holding the build's track files and a copy of the text
        std::string message;
    } cases[] = {
        {"a beats span to the last int32 row",
         {"c.txt"},
         [] { std::ofstream("c.txt", std::ios::app) << "beats bombtrack 0 2147483647 1 0\n"; },
         added_line + "'2147483647' is past the last row a demo plays, 99999"},
        {"a key past the last row",
         {"c.txt"},
         [] { std::ofstream("c.txt", std::ios::app) << "cam.x 100000 1\n"; },
         added_line + "'100000' is past the last row"},
        {"a track file cut short",
         {"--export"},
         [] { fs::resize_file("naytos_cam.x.track", 20); },
         "naytos_cam.x.track is not a track file: it ends after 1 of the"},
        {"a track file announcing 4294967295 keys",
         {"--export"},
         [] { write_file("naytos_phase.track", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
         "naytos_phase.track is not a track file: it announces 4294967295 keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        fs::copy_file(shipped, "c.txt");
        for (const auto& entry : fs::directory_iterator(PIXORA_SOURCE_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("naytos_") && name.ends_with(".track")) {
                fs::copy_file(entry.path(), name);
            }
        }
        c.prepare();
        std::vector<std::string> argv{TRACKGEN};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ExitStatus status;
        const std::string output = testsupport::run_command(argv, &status, {}, std::chrono::seconds(60),
                                                            fs::current_path().string());
        EXPECT_TRUE(status.exited && status.code == 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

} // namespace
