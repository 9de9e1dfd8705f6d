/*
 * Checks that reading a file returns its exact bytes, an empty file included, and that a missing
 * one throws an error naming the path.
 */
#include "read_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

std::filesystem::path write_temp(const std::string& name, const std::string& bytes)
{
    const auto path = std::filesystem::temp_directory_path() / name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(ReadFile, ReturnsBytesWithoutTextTranslation)
{
    // The explicit length 4 is needed because the leading zero byte would otherwise end the string
    // at once.
    const auto path = write_temp("pixora-read-file-bytes", std::string("\x00\x0D\x0A\x1A", 4));
    EXPECT_EQ(read_file(path.string()), (std::vector<char>{0x00, 0x0D, 0x0A, 0x1A}));
    std::filesystem::remove(path);
}

TEST(ReadFile, EmptyFileGivesEmptyVector)
{
    const auto path = write_temp("pixora-read-file-empty", "");
    EXPECT_TRUE(read_file(path.string()).empty());
    std::filesystem::remove(path);
}

TEST(ReadFile, MissingFileRaisesWithPath)
{
    try {
        read_file("assets/does-not-exist.png");
        // FAIL returns from the test without throwing, so the handler below cannot catch it.
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to open file! assets/does-not-exist.png");
    }
}

} // namespace
