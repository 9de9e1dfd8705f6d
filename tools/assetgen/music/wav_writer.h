// Encodes 16-bit PCM as a plain RIFF/WAVE file: a "fmt " chunk (format 1)
// and a "data" chunk, little-endian. Throws std::runtime_error when the
// samples do not fit one. Called from the asset generator's single thread.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& interleaved, int channels, int sample_rate);
