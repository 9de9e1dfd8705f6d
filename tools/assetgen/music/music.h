// The demo's music, "Bass Circus": composed, synthesised, mastered and encoded
// as the file "bass_circus.wav" (16-bit stereo PCM at 44100 Hz). The same
// bytes on every run. Called from the asset generator's main thread.
#pragma once

#include "generated_files.h"

#include <vector>

std::vector<GeneratedFile> music_files();
