// The drum kit and noise effects, each a function from a note to the samples
// of one hit: a kick from a pitch-swept sine, a snare from noise and two
// tones, hi-hats and a crash from filtered noise, toms, and a rising noise
// sweep for build-ups. Every hit starts and ends at zero. Called from the
// asset generator's single thread.
#pragma once

#include "noise.h"
#include "score.h"
#include "stereo_buffer.h"

StereoBuffer render_kick(const Note& note, Noise& noise);
StereoBuffer render_snare(const Note& note, Noise& noise);
StereoBuffer render_closed_hat(const Note& note, Noise& noise);
StereoBuffer render_open_hat(const Note& note, Noise& noise);
StereoBuffer render_crash(const Note& note, Noise& noise);
// Pitched: the note's pitch is where the tom settles after its strike.
StereoBuffer render_tom(const Note& note, Noise& noise);
// Lasts the note's length, rising in pitch and level up to its end.
StereoBuffer render_riser(const Note& note, Noise& noise);
