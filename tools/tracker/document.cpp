#include "document.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The track name a file name stands for under the prefix "<base>_", or
// nothing when the file is not one the writer would have named so.
std::optional<std::string> track_name_of(const std::string& file, const std::string& prefix)
{
    static const std::string suffix = ".track";
    if (file.size() <= prefix.size() + suffix.size() || !file.starts_with(prefix) || !file.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string escaped = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    std::string name;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '-') {
            name += escaped[i];
            continue;
        }
        const int high = i + 2 < escaped.size() ? hex_digit(escaped[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(escaped[i + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        name += static_cast<char>(high << 4 | low);
        i += 2;
    }
    // Only names that escape back to the same text: anything else is not ours.
    if (name.find('\0') != std::string::npos || escape_name(name.c_str()) != escaped) {
        return std::nullopt;
    }
    return name;
}

} // namespace

Document::Document(const std::string& base)
{
    device_ = base.empty() ? nullptr : create_sync_device(base.c_str());
    if (!device_) {
        return;
    }
    // The base may name a subfolder, as the demo's device allows.
    const fs::path escaped_base = device_->base;
    const fs::path folder = escaped_base.has_parent_path() ? escaped_base.parent_path() : fs::path(".");
    const std::string prefix = escaped_base.filename().string() + "_";
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            if (auto name = track_name_of(it->path().filename().string(), prefix)) {
                names.push_back(std::move(*name));
            }
        }
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        add_column(name, columns_.size());
    }
}

Document::~Document()
{
    if (device_) {
        destroy_sync_device(device_);
    }
}

int Document::column_of(std::string_view name) const
{
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (name == columns_[i].track->name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Document::file_of(size_t column) const
{
    return track_file_name(device_->base, columns_[column].track->name);
}

int Document::add_column(const std::string& name, size_t position)
{
    const int32_t index = add_track(device_, name.c_str());
    if (index < 0) {
        messages_.push_back("out of memory for track " + name);
        return -1;
    }
    Column column;
    column.track = device_->tracks[index];
    const std::string file = track_file_name(device_->base, name.c_str());
    std::error_code error;
    if (fs::exists(file, error) && load_track_file(device_, column.track) != 0) {
        column.refused = true;
        messages_.push_back(file +
                            " is not a track file: its column opens empty, and the file is kept unless "
                            "you edit that column and save");
    }
    columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(position), column);
    return static_cast<int>(position);
}

int Document::request(const std::string& name)
{
    const auto after_requested = static_cast<size_t>(
        std::find_if(columns_.begin(), columns_.end(), [](const Column& c) { return !c.requested; }) -
        columns_.begin());
    const int found = column_of(name);
    int at;
    if (found < 0) {
        at = add_column(name, after_requested);
    } else if (columns_[static_cast<size_t>(found)].requested) {
        return found;
    } else {
        const Column moved = columns_[static_cast<size_t>(found)];
        columns_.erase(columns_.begin() + found);
        columns_.insert(columns_.begin() + static_cast<std::ptrdiff_t>(after_requested), moved);
        at = static_cast<int>(after_requested);
    }
    if (at >= 0) {
        columns_[static_cast<size_t>(at)].requested = true;
    }
    return at;
}

std::optional<TrackKey> Document::key_at(size_t column, int32_t row) const
{
    const SyncTrack* t = columns_[column].track;
    const int32_t i = search_key(t, row);
    if (i < 0) {
        return std::nullopt;
    }
    return t->keys[i];
}

bool Document::set_key(size_t column, const TrackKey& key)
{
    if (put_key(columns_[column].track, key) != 0) {
        return false;
    }
    columns_[column].dirty = true;
    return true;
}

bool Document::remove_key(size_t column, int32_t row)
{
    if (::remove_key(columns_[column].track, row) != 0) {
        return false;
    }
    columns_[column].dirty = true;
    return true;
}

bool Document::unsaved() const
{
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.dirty; });
}

std::vector<std::string> Document::save()
{
    std::vector<std::string> failures;
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        if (!column.dirty) {
            continue;
        }
        const std::string file = file_of(i);
        if (write_track_file(column.track, file.c_str()) != 0) {
            failures.push_back("cannot write " + file + ": check that the folder is writable and the disk not full");
            continue;
        }
        column.dirty = false;
        column.refused = false;
    }
    return failures;
}
