// Writes 16-bit PCM as a plain RIFF/WAVE file: a "fmt " chunk (format 1)
// and a "data" chunk, little-endian. The file appears whole or not at all: it
// is written beside the target and renamed into place. Throws
// std::runtime_error naming the path on failure. Called from the asset
// generator's single thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& interleaved, int channels,
               int sample_rate);
