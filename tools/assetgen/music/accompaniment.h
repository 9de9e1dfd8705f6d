// Accompaniment written from a chord progression rather than note by note:
// the oom-pah bass, the driving octave bass, the off-beat organ stabs and the
// glockenspiel's broken chords. Each voices its chords in a fixed register so
// the parts never collide. Called from the asset generator's single thread.
#pragma once

#include "notation.h"
#include "score.h"

#include <vector>

// Root on the first beat, fifth on the third ("oom ... oom"), with a chromatic
// eighth leading into the next chord when the root moves. Half-bar chords get
// their root only.
std::vector<Note> oompah_bass(const std::vector<Chord>& chords, float velocity);

// Eighths alternating between the root and its octave, accented on the beat,
// with a chromatic approach into the next chord.
std::vector<Note> octave_bass(const std::vector<Chord>& chords, float velocity);

// Short chords at the given beat offsets within each bar (1 and 3 are the
// "pah" on beats two and four), clipped to each chord's span.
std::vector<Note> organ_stabs(const std::vector<Chord>& chords, const std::vector<double>& offsets, float velocity);

// Eighth-note broken chords two octaves above middle C, rising and falling.
std::vector<Note> broken_chords(const std::vector<Chord>& chords, float velocity);
