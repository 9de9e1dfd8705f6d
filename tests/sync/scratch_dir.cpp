/*
 * Runs a test inside a fresh temporary directory, so relative paths stay apart from other tests'
 * files, and returns to the earlier directory afterwards.
 */
#include "sync/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pixora-sync-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "mkdtemp failed";
        std::abort();
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    // Leaving comes before removal, so the process never stands in a deleted directory.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
