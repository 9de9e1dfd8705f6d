// A new folder of its own beside the video for its parts, so no file already
// there is written over; removed with the parts when the capture ends (a stop
// asked for included). Main thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

class PartsFolder {
public:
    PartsFolder() = default;
    PartsFolder(const PartsFolder&) = delete;
    PartsFolder& operator=(const PartsFolder&) = delete;
    ~PartsFolder();

    // Throws an ExplainedError when it cannot be made.
    void create(const std::string& video);
    // The file of part i in it.
    std::string part(size_t i) const;

private:
    std::filesystem::path path_;
};
