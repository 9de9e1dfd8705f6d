// Files of test runs: reading a whole file, and a run directory of its own for
// a real program, so nothing it writes lands in the repository.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The whole file, or an empty vector when it cannot be read.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path);

// A fresh folder of that name in the temporary directory holding a copy of the
// compiled shader programs (free to break) and a link to the generated assets:
// what the program reads from its working directory, but the track files.
std::filesystem::path make_run_dir(const std::string& name);

} // namespace testsupport
