/*
 * Moves the whole process into a new folder for the object's lifetime and deletes the folder
 * afterwards. The working directory is shared by all threads, and relative paths resolve inside
 * the folder meanwhile.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path())
{
    // A name no one else has, made on every platform the tests run on.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("pixora-sync-" + std::to_string(random()));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so a taken name leads
        // to another attempt and is not shared.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        ADD_FAILURE() << "cannot make a scratch folder";
        std::abort();
    }
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir()
{
    // Go back first, so the process does not stand in the folder being removed.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
