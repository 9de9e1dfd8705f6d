// Whole-file reading for shader programs and PNG textures. Main thread.
#pragma once

#include <string_view>
#include <vector>

// The file's bytes exactly as stored. Throws std::runtime_error
// "Failed to open file! <path>" when the file cannot be opened.
std::vector<char> read_file(std::string_view path);
