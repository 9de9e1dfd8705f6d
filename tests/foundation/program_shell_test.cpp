// The real build/pixora as a person runs it: in a window on a private X server,
// with Mesa's CPU Vulkan driver and SDL's dummy audio.
#include "live/program_helpers.h"
#include "support/process.h"
#include "support/test_files.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <signal.h>

namespace {

using namespace std::chrono_literals;
using testsupport::ExitStatus;
using testsupport::Process;
using testsupport::wait_for_picture;
using testsupport::Xvfb;

const std::string PIXORA = PIXORA_BINARY_DIR "/pixora";

TEST(ProgramShell, OpensItsWindowAndEndsOnEscape)
{
    Xvfb xvfb;
    Process pixora({PIXORA}, xvfb.environment());
    ASSERT_TRUE(pixora.wait_for_output("Screen bpp: 24", 30s)) << pixora.output();
    ASSERT_TRUE(xvfb.wait_for_window("pixora", 30s)) << pixora.output();
    // The window covers the whole screen and shows the scene.
    EXPECT_TRUE(wait_for_picture(xvfb)) << pixora.output();
    ASSERT_TRUE(pixora.running()) << pixora.output();
    ASSERT_EQ(xvfb.screenshot().width, 960);

    ASSERT_TRUE(xvfb.press_key("pixora", "Escape"));
    const auto status = pixora.wait(30s);
    ASSERT_TRUE(status.has_value()) << "still running after Escape\n" << pixora.output();
    EXPECT_TRUE(status->exited) << "signal " << status->signal << "\n" << pixora.output();
    EXPECT_EQ(status->code, 0);
}

// Ctrl-C and kill end the demo through its normal shutdown, as a success. A
// demo that did not take the signal would play on for a minute and more, so
// the wait is generous: a loaded machine's slow frames must not fail it.
TEST(ProgramShell, EndsCleanlyOnInterruptAndTerminate)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        Xvfb xvfb;
        Process pixora({PIXORA}, xvfb.environment());
        ASSERT_TRUE(xvfb.wait_for_window("pixora", 30s)) << pixora.output();
        ASSERT_TRUE(pixora.wait_for_output("Screen bpp:", 30s)) << pixora.output();
        // The signal is sent in the frame loop, once a frame shows: the assets load before it.
        ASSERT_TRUE(wait_for_picture(xvfb)) << pixora.output();
        ASSERT_TRUE(pixora.running()) << pixora.output();
        ::kill(pixora.pid(), signal);
        const auto status = pixora.wait(30s);
        ASSERT_TRUE(status.has_value()) << "still running 30 s after the signal\n" << pixora.output();
        EXPECT_TRUE(status->exited) << "signal " << status->signal << "\n" << pixora.output();
        EXPECT_EQ(status->code, 0) << pixora.output();
    }
}

TEST(ProgramShell, WithoutADisplayLogsAndFails)
{
    Process pixora({PIXORA}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEO_DRIVER", "x11"}});
    const auto status = pixora.wait(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(pixora.output().find("Couldn't initialize video driver: "), std::string::npos) << pixora.output();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1);
}

TEST(ProgramShell, CorruptFragmentProgramEndsWithPipelineMessages)
{
    const auto root = testsupport::make_run_dir("pixora-corrupt-shader");
    std::ofstream(root / "src/shader/basic.frag.spv", std::ios::binary | std::ios::trunc)
        << std::string("this is not SPIR-V at all, just text of a broken file\n");
    Xvfb xvfb;
    Process pixora({PIXORA}, xvfb.environment(), root.string());
    const auto status = pixora.wait(60s);
    ASSERT_TRUE(status.has_value()) << pixora.output();
    const std::string output = pixora.output();
    EXPECT_NE(output.find("Graphics pipeline creation failed! Error:"), std::string::npos) << output;
    EXPECT_NE(output.find("Failed to create Basic pipeline"), std::string::npos) << output;
    EXPECT_TRUE(status->exited) << "signal " << status->signal;
    EXPECT_NE(status->code, 0);
    std::filesystem::remove_all(root);
}

TEST(ProgramShell, MissingShaderFileIsReportedWithoutAbort)
{
    const auto root = testsupport::make_run_dir("pixora-missing-shader");
    std::filesystem::remove(root / "src/shader/basic.vert.spv");
    Xvfb xvfb;
    Process pixora({PIXORA}, xvfb.environment(), root.string());
    const auto status = pixora.wait(60s);
    ASSERT_TRUE(status.has_value()) << pixora.output();
    EXPECT_NE(pixora.output().find("Failed to open file! src/shader/basic.vert.spv"), std::string::npos)
        << pixora.output();
    EXPECT_TRUE(status->exited) << "signal " << status->signal;
    EXPECT_NE(status->code, 0);
    std::filesystem::remove_all(root);
}

} // namespace
