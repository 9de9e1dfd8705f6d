/*
 * Compares files on disk with remembered size and hash pairs, and replaces files while keeping
 * those pairs current. The constructor loads the pairs from the record into a map that the two
 * checks read and writing updates. Writing does not run the overwrite check itself, so a caller
 * that wants the guard must call foreign() first and stop if it returns names. Names are joined to
 * the folder for file access but are used unchanged as map keys.
 */
#include "generated_files.h"

#include "base/fnv1a.h"
#include "base/platform_files.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The path as the file calls take it, UTF-8 on every system (a Windows path is wide).
std::string utf8_of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::optional<std::vector<uint8_t>> read_bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::string cannot_write(const fs::path& path, int error)
{
    return "cannot write " + path.string() + " (" + (error ? std::strerror(error) : "unknown error") + ")";
}

} // namespace

GeneratedFiles::Fingerprint GeneratedFiles::fingerprint_of(const std::vector<uint8_t>& bytes)
{
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return {bytes.size(), fnv1a_64(view)};
}

GeneratedFiles::GeneratedFiles(fs::path folder) : folder_(std::move(folder))
{
    // One line a file: "<hash, 16 hex digits> <size> <name>".
    std::ifstream record(folder_ / RECORD_NAME);
    for (std::string line; std::getline(record, line);) {
        Fingerprint print;
        int name_at = 0;
        // %n does not count towards sscanf's result, so 2 means both numbers were read, and
        // name_at stays 0 if the scan stopped before it. For "00000000000000ff 12 a b.track",
        // name_at is 20 and the key is "a b.track": the rest of the line is the name, spaces
        // included. Lines that don't fit are skipped.
        if (std::sscanf(line.c_str(), "%16" SCNx64 " %" SCNu64 " %n", &print.hash, &print.size, &name_at) == 2 &&
            name_at > 0 && static_cast<size_t>(name_at) < line.size()) {
            record_[line.substr(static_cast<size_t>(name_at))] = print;
        }
    }
}

bool GeneratedFiles::as_written(const std::string& name) const
{
    const auto recorded = record_.find(name);
    if (recorded == record_.end()) {
        return false;
    }
    const auto bytes = read_bytes(folder_ / name);
    return bytes && fingerprint_of(*bytes) == recorded->second;
}

std::vector<std::string> GeneratedFiles::foreign(const std::vector<GeneratedFile>& files) const
{
    std::vector<std::string> names;
    for (const GeneratedFile& file : files) {
        std::error_code error;
        // Only a definite "not there" passes here; when the lookup itself fails, the file goes on
        // to the checks below.
        if (!fs::exists(folder_ / file.name, error) && !error) {
            continue;
        }
        const auto bytes = read_bytes(folder_ / file.name);
        if (bytes && *bytes == file.bytes) {
            continue;
        }
        const auto recorded = record_.find(file.name);
        // A file that can't be read counts as foreign, since its content can't be compared.
        if (!bytes || recorded == record_.end() || fingerprint_of(*bytes) != recorded->second) {
            names.push_back(file.name);
        }
    }
    return names;
}

std::vector<GeneratedFiles::Failure> GeneratedFiles::write(const std::vector<GeneratedFile>& files)
{
    // Each file is tried: one that cannot be written must not cost the others theirs.
    std::vector<Failure> failures;
    for (const GeneratedFile& file : files) {
        const fs::path path = folder_ / file.name;
        // Cleared so that the message can't blame an earlier call's error; if it is still 0, the
        // message says "unknown error".
        errno = 0;
        if (replace_file_making_folders(utf8_of(path).c_str(), file.bytes.data(), file.bytes.size()) != 0) {
            failures.push_back({file.name, cannot_write(path, errno)});
            continue;
        }
        // Reached only after a successful replace, so a failed file keeps its earlier entry, if
        // any.
        record_[file.name] = fingerprint_of(file.bytes);
    }
    if (std::string failure = save_record(); !failure.empty()) {
        failures.push_back({RECORD_NAME, std::move(failure)});
    }
    return failures;
}

std::string GeneratedFiles::save_record() const
{
    std::string text;
    for (const auto& [name, print] : record_) {
        char fields[64];
        // Hash before size, the order the constructor scans. At most 16 + 1 + 20 + 1 characters
        // and the terminator, 39 bytes, go into the buffer; the name, of any length, is appended
        // outside it.
        std::snprintf(fields, sizeof fields, "%016" PRIx64 " %" PRIu64 " ", print.hash, print.size);
        text += fields + name + "\n";
    }
    const fs::path path = folder_ / RECORD_NAME;
    errno = 0;
    if (replace_file(utf8_of(path).c_str(), text.data(), text.size()) != 0) {
        return cannot_write(path, errno);
    }
    return {};
}
