// Whole-file reading for shader programs, PNG textures and models. Main thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

// The file's bytes exactly as stored. Throws std::runtime_error
// "Failed to open file! <path>" when the file cannot be opened.
std::vector<char> read_file(std::string_view path);
// The same for readers that treat a missing file as a refusal: nothing when
// the file cannot be opened.
std::optional<std::vector<unsigned char>> read_file_if_present(std::string_view path);
