// An installed tree (cmake --install into a temporary prefix) used from a
// folder that has nothing of the project in it: the launchers find the
// installed data, and the files named on a tool's command line land in the
// caller's folder. Under Xvfb with Mesa's CPU Vulkan driver.
#include "support/process.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ExitStatus;
using testsupport::Process;

namespace {

class InstalledTree : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string id = std::to_string(getpid());
        prefix_ = fs::temp_directory_path() / ("pixora-install-" + id);
        caller_ = fs::temp_directory_path() / ("pixora-caller-" + id);
        fs::remove_all(prefix_);
        fs::remove_all(caller_);
        fs::create_directories(caller_);
        ExitStatus status;
        const std::string output = testsupport::run_command(
            {CMAKE_COMMAND, "--install", PIXORA_BINARY_DIR, "--prefix", prefix_.string()}, &status, {}, 120s);
        ASSERT_TRUE(status.exited && status.code == 0) << output;
    }

    void TearDown() override
    {
        fs::remove_all(prefix_);
        fs::remove_all(caller_);
    }

    fs::path prefix_;
    fs::path caller_;
    testsupport::Xvfb xvfb_{960, 480};
};

TEST_F(InstalledTree, HoldsTheProgramsAndTheirData)
{
    for (const char* file :
         {"bin/pixora", "bin/pixora-capture", "libexec/pixora/pixora", "share/pixora/assets/bass_circus.wav",
          "share/pixora/src/shader/basic.vert.spv", "share/pixora/naytos_exit.track"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;
    }
}

TEST_F(InstalledTree, CaptureWritesIntoTheCallersFolder)
{
    Process capture({(prefix_ / "bin/pixora-capture").string(), "--size", "64x64", "--duration", "1", "--at", "0.5s",
                     "--stills", "shots"},
                    xvfb_.environment(), caller_.string());
    const ExitStatus status = capture.wait(300s).value_or(ExitStatus{});
    ASSERT_TRUE(status.exited && status.code == 0) << capture.output();
    EXPECT_TRUE(fs::is_regular_file(caller_ / "shots" / "pixora-0.5s.png")) << capture.output();
    EXPECT_FALSE(fs::exists(prefix_ / "share/pixora/shots"));
}

TEST_F(InstalledTree, ProgramPlaysFromAnUnrelatedFolder)
{
    Process program({(prefix_ / "bin/pixora").string()}, xvfb_.environment(), caller_.string());
    ASSERT_TRUE(xvfb_.wait_for_window("pixora", 120s)) << program.output();
    // Playing, not stopped on a missing file: still running a moment after its window came up.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(program.running()) << program.output();
    // The launcher replaced itself with the program, so the signal reaches the program.
    ::kill(program.pid(), SIGTERM);
    const ExitStatus status = program.wait(20s).value_or(ExitStatus{});
    EXPECT_TRUE(status.exited && status.code == 0) << program.output();
    EXPECT_EQ(program.output().find("Failed to open"), std::string::npos) << program.output();
}

} // namespace
