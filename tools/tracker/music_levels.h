// The music beside the rows: how loud a piece of music is over each row's
// span of time, so an author sees hits, bars and breaks next to the keys.
// Loudness is the RMS of the row's samples (every channel), in decibels below
// the loudest row; what lies more than LEVEL_RANGE_DB below it counts as
// silence. Reading uses SDL's WAV loader, so any WAV it reads works. Any
// thread; nothing is shared.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// Below the loudest row, the span the bars show; quieter is silence.
inline constexpr double LEVEL_RANGE_DB = 36.0;

// One level a row, from 0 (silence) to 1 (the loudest row), for interleaved
// float samples of that many channels at that rate.
std::vector<float> row_levels(std::span<const float> samples, int channels, int rate, double rows_per_second);
// The levels of a WAV file; nothing, with *error saying why, when it cannot be read.
std::optional<std::vector<float>> load_row_levels(const std::string& path, double rows_per_second,
                                                  std::string* error);
// The bar for a level: " " for silence, then "▁" to "█".
std::string level_glyph(float level);
