// A private temporary directory that is the working directory for the
// lifetime of the object, so track files never land in the repository.
#pragma once

#include "support/test_files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

using Bytes = std::vector<uint8_t>;

using testsupport::file_bytes;
void write_file(const std::string& path, const Bytes& bytes);
