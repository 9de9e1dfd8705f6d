// The demo's music, "Bass Circus": composed, synthesised, mastered and written
// as assets_folder / "bass_circus.wav" (16-bit stereo PCM at 44100 Hz). The
// same bytes on every run. Called from the asset generator's main thread;
// throws std::runtime_error when the file cannot be written.
#pragma once

#include <filesystem>

void write_music(const std::filesystem::path& assets_folder);
