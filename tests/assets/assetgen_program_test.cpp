// The asset generator as the build runs it: a second run writes the same bytes.
#include "support/process.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(AssetGenerator, WritesTheSameBytesOnEveryRun)
{
    const auto folder = std::filesystem::temp_directory_path() / "pixora-assetgen-again";
    std::filesystem::remove_all(folder);
    testsupport::ExitStatus status;
    const std::string output =
        testsupport::run_command({PIXORA_BINARY_DIR "/pixora-assetgen", folder.string()}, &status);
    ASSERT_TRUE(status.exited && status.code == 0) << output;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PIXORA_SOURCE_DIR "/assets")) {
        const auto again = folder / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(again)) << again;
        EXPECT_TRUE(testsupport::file_bytes(entry.path()) == testsupport::file_bytes(again))
            << entry.path().filename() << " differs";
        ++files;
    }
    EXPECT_EQ(files, 16u);
    std::filesystem::remove_all(folder);
}

TEST(AssetGenerator, MistakesOnTheCommandLineExitWithUsage)
{
    const std::vector<std::vector<std::string>> mistakes = {{}, {"/tmp/x", "sounds"}};
    for (const auto& arguments : mistakes) {
        std::vector<std::string> argv = {PIXORA_BINARY_DIR "/pixora-assetgen"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        testsupport::ExitStatus status;
        const std::string output = testsupport::run_command(argv, &status);
        EXPECT_TRUE(status.exited && status.code == 2) << output;
        EXPECT_FALSE(output.empty());
    }
}

} // namespace
