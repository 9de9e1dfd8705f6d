// The capture's outputs written whole or not at all: a video that ffmpeg
// writes goes to a name of its own beside the output, in the same folder and
// with the same extension, and is moved over the output only once ffmpeg has
// finished it; a PNG is encoded in memory and replaces its file in one step.
// A failed or interrupted capture so never leaves a part of a file where a
// whole one was. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    // Removes the staged file unless it was moved over the output.
    ~StagedFile();

    // Reserves the name beside the output; throws an ExplainedError when it cannot.
    void create(const std::string& output);
    // Where the writer is to write.
    const std::string& path() const { return path_; }
    // Moves the finished file over the output; false after a message when it cannot.
    bool commit();

private:
    std::string output_;
    std::string path_;
};

// Writes width x height RGBA pixels as the PNG file at path, replacing any
// file there whole; false when it cannot.
bool write_png_file(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
