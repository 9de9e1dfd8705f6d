// The glockenspiel: a struck metal bar, four partials at the bar's
// inharmonic mode ratios, the higher ones dying faster. Called from the asset
// generator's single thread.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

StereoBuffer render_glockenspiel(const Note& note);
