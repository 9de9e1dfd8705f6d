/*
 * Keeps one remembered state per path, at the same index in seen_ as in paths_, and compares it
 * with a fresh look on each call. The constructor takes the first look, so files already there are
 * not reported at the start.
 */
#include "file_watch.h"

#include <system_error>
#include <utility>

FileWatch::FileWatch(std::vector<std::string> paths) : paths_(std::move(paths))
{
    for (const std::string& path : paths_) {
        seen_.push_back(look(path));
    }
}

std::optional<FileWatch::Seen> FileWatch::look(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return Seen{time, size};
}

std::vector<std::string> FileWatch::changed()
{
    std::vector<std::string> result;
    for (size_t i = 0; i < paths_.size(); ++i) {
        const std::optional<Seen> now = look(paths_[i]);
        // A missing file is remembered as nullopt, which differs from every real state, so its
        // return counts as a change.
        if (now && now != seen_[i]) {
            result.push_back(paths_[i]);
        }
        seen_[i] = now;
    }
    return result;
}
