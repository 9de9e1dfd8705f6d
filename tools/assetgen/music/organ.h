// The organ family, both drawn from single-cycle wavetables: the calliope
// lead (a breathy, whistle-like tone in two slightly detuned pipes spread
// left and right, with a pitch scoop at each onset and a delayed vibrato) and
// the reedy off-beat chord stabs, panned by pitch. Called from the asset
// generator's single thread.
#pragma once

#include "noise.h"
#include "score.h"
#include "stereo_buffer.h"

StereoBuffer render_calliope(const Note& note, Noise& noise);
StereoBuffer render_stab(const Note& note);
