// Plays a score: renders every note with its instrument and mixes it through
// that instrument's channel strip into one stereo float mix of the piece's
// exact length. Called once from the asset generator's single thread.
#pragma once

#include "score.h"
#include "stereo_buffer.h"

StereoBuffer render_score(const Score& score);
