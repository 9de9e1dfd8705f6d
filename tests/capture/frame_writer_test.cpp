// The capture's writer thread and ffmpeg pipe, with a stand-in for ffmpeg: a
// script that copies its input into the output file it is given (the last
// argument), or one that exits at once as a crashed ffmpeg would.
#include "frame_writer.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FrameWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("pixora-frame-writer-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // An executable stand-in for ffmpeg with the given shell body.
    std::string fake_ffmpeg(const std::string& body)
    {
        const fs::path path = folder_ / "ffmpeg";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    fs::path folder_;
};

constexpr uint32_t WIDTH = 16;
constexpr uint32_t HEIGHT = 8;
constexpr size_t FRAME_BYTES = WIDTH * HEIGHT * 4;

TEST_F(FrameWriterTest, EveryFrameReachesTheEncoderInOrder)
{
    const std::string ffmpeg = fake_ffmpeg(R"(for last; do :; done; exec cat > "$last")");
    const fs::path output = folder_ / "video.raw";
    VideoPipe pipe(ffmpeg, output.string(), WIDTH, HEIGHT, 60, "bgra", VideoEncoding::Preview);
    constexpr int FRAMES = 50; // many more than the queue holds
    {
        FrameWriter writer(pipe, 3);
        for (int i = 0; i < FRAMES; ++i) {
            ASSERT_TRUE(writer.push(std::vector<uint8_t>(FRAME_BYTES, static_cast<uint8_t>(i))));
        }
        ASSERT_TRUE(writer.finish());
    }
    ASSERT_TRUE(pipe.finish());
    const std::vector<uint8_t> bytes = testsupport::file_bytes(output);
    ASSERT_EQ(bytes.size(), FRAMES * FRAME_BYTES);
    for (int i = 0; i < FRAMES; ++i) {
        EXPECT_EQ(bytes[i * FRAME_BYTES], i) << "frame " << i;
        EXPECT_EQ(bytes[(i + 1) * FRAME_BYTES - 1], i) << "frame " << i;
    }
}

TEST_F(FrameWriterTest, AnEncoderThatDiesIsReportedNotWaitedFor)
{
    VideoPipe pipe(fake_ffmpeg("exit 1"), (folder_ / "video.mp4").string(), WIDTH, HEIGHT, 60, "rgba",
                   VideoEncoding::Preview);
    FrameWriter writer(pipe, 2);
    // Frames go to a pipe nobody reads: soon a write fails and push says so.
    bool refused = false;
    for (int i = 0; i < 10000 && !refused; ++i) {
        refused = !writer.push(std::vector<uint8_t>(FRAME_BYTES, 0));
    }
    EXPECT_TRUE(refused);
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(pipe.finish());
}

} // namespace
