// The files a generator writes into the checkout (the track files at its root,
// the models, textures and music in assets/), and the guard that keeps a build
// from overwriting what someone else put there. Beside the files, a record
// (".pixora-generated") holds the size and FNV-1a fingerprint of each file as
// the generator last wrote it. A file may be written when it is missing, when
// it still holds what the record says, or when it already holds the new
// bytes; anything else (a demo's save, an author's own model, a copy) stops
// the generator before it writes anything. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct GeneratedFile {
    std::string name; // relative to the folder
    std::vector<uint8_t> bytes;
};

class GeneratedFiles {
public:
    // The record's name in each folder.
    static constexpr const char* RECORD_NAME = ".pixora-generated";

    // Reads the folder's record; a missing or unreadable one records nothing.
    explicit GeneratedFiles(std::filesystem::path folder);

    // Whether the named file holds what the generator last wrote there.
    bool as_written(const std::string& name) const;
    // The names of the files that writing these would overwrite although
    // something other than the generator wrote them.
    std::vector<std::string> foreign(const std::vector<GeneratedFile>& files) const;
    // A file that could not be written: its name, and a message that names
    // its path and says why.
    struct Failure {
        std::string name;
        std::string message;
    };
    // Writes every file whole (through a temporary file) and records it. A
    // file that cannot be written keeps what it held, and the others are
    // still written; the failures, the record's own among them, come back.
    std::vector<Failure> write(const std::vector<GeneratedFile>& files);

private:
    struct Fingerprint {
        uint64_t size = 0;
        uint64_t hash = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    static Fingerprint fingerprint_of(const std::vector<uint8_t>& bytes);
    // Empty, or the message of a record that could not be written.
    std::string save_record() const;

    std::filesystem::path folder_;
    std::map<std::string, Fingerprint> record_;
};
