// Notices edited files by their modification time and size, for hot reload.
// Holds the last state seen of each path; no thread, no inotify: the frame
// loop asks a few times a second. Main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class FileWatch {
public:
    explicit FileWatch(std::vector<std::string> paths);

    // The paths whose time or size differs from the last call (or from
    // construction), in the order given. A file that disappears is not
    // reported; it is when it comes back.
    std::vector<std::string> changed();

private:
    struct Seen {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool operator==(const Seen&) const = default;
    };
    static std::optional<Seen> look(const std::string& path);

    std::vector<std::string> paths_;
    std::vector<std::optional<Seen>> seen_;
};
