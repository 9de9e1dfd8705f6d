// The asset generator as the build runs it: a second run writes the same
// bytes, a file put in place of a generated one stops it, and the music is
// mastered as upload sites ask (as ffmpeg measures it).
#include "generated_files.h"
#include "support/process.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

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
        if (entry.path().filename() == GeneratedFiles::RECORD_NAME) {
            continue;
        }
        const auto again = folder / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(again)) << again;
        EXPECT_TRUE(testsupport::file_bytes(entry.path()) == testsupport::file_bytes(again))
            << entry.path().filename() << " differs";
        ++files;
    }
    EXPECT_EQ(files, 16u);

    // An author's own model in place of a generated one: nothing is written, and it is named.
    const std::vector<uint8_t> own = {'g', 'l', 'T', 'F'};
    {
        std::ofstream model(folder / "ufo.glb", std::ios::binary | std::ios::trunc);
        model.write(reinterpret_cast<const char*>(own.data()), static_cast<std::streamsize>(own.size()));
    }
    std::filesystem::remove(folder / "kylp.glb");
    const std::string refused =
        testsupport::run_command({PIXORA_BINARY_DIR "/pixora-assetgen", folder.string()}, &status);
    EXPECT_TRUE(status.exited && status.code == 1) << refused;
    EXPECT_NE(refused.find("ufo.glb is not what a build wrote there"), std::string::npos) << refused;
    EXPECT_EQ(testsupport::file_bytes(folder / "ufo.glb"), own);
    EXPECT_FALSE(std::filesystem::exists(folder / "kylp.glb")) << "nothing is written when one file is refused";
    std::filesystem::remove_all(folder);
}

TEST(AssetGenerator, MastersTheMusicAtTheLoudnessUploadSitesPlayAt)
{
    testsupport::ExitStatus status;
    const std::string report = testsupport::run_command(
        {"ffmpeg", "-hide_banner", "-nostats", "-i", "assets/bass_circus.wav", "-af", "ebur128=peak=true", "-f",
         "null", "-"},
        &status);
    ASSERT_TRUE(status.exited && status.code == 0) << report;
    // The figures of the whole file follow "Summary:"; lines before it are running values.
    const std::string summary = report.substr(std::min(report.size(), report.rfind("Summary:")));
    std::smatch loudness;
    std::smatch peak;
    ASSERT_TRUE(std::regex_search(summary, loudness, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)"))) << report;
    ASSERT_TRUE(std::regex_search(summary, peak, std::regex(R"(Peak:\s+(-?[0-9.]+) dBFS)"))) << report;
    EXPECT_NEAR(std::stod(loudness[1]), -14.0, 1.0) << "integrated loudness, LUFS";
    EXPECT_LE(std::stod(peak[1]), -1.0) << "true peak, dBTP";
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
