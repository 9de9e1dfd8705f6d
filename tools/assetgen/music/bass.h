// The synth bass that drives the piece: two detuned saws through a resonant
// low-pass whose cutoff jumps open on each note and falls back, with a sine
// underneath for weight and a little saturation. The note's tone (0..1) sets
// how far the filter opens. Called from the asset generator's single thread.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

StereoBuffer render_bass(const Note& note);
