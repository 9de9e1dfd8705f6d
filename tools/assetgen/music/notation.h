// A compact text notation for writing the score by hand, and its parser.
//
// Melodies: space-separated tokens "<note><octave>/<sixteenths>", e.g.
// "c#5/2" (an eighth) or "bb4/4" (a quarter), and rests "r/<sixteenths>".
// A trailing "." plays the note staccato, a trailing "_" holds it full length;
// a "|" token marks a bar line and must fall on a bar boundary.
// Drum steps: one character per sixteenth, "." silent, "o" ghost, "x" hit,
// "X" accent; "|" may separate bars. Chords: "F", "Bb", "C7", "Gm", "Ebm",
// "Cm7"; a progression lists one bar per "|", two chords in a bar split it.
//
// Malformed text throws std::invalid_argument naming the offending token.
// Used by the asset generator's single thread.
#pragma once

#include "score.h"

#include <string_view>
#include <vector>

struct Phrase {
    std::vector<Note> notes;
    double beats = 0.0; // span of the phrase including rests
};

struct Chord {
    int root = 0;               // pitch class, 0 = C
    std::vector<int> intervals; // semitones above the root, root included
    double start = 0.0;         // beats
    double length = 0.0;        // beats
};

Phrase parse_phrase(double start, std::string_view text, float velocity);
std::vector<Note> parse_steps(double start, std::string_view steps, int pitch = 0);
Chord parse_chord(std::string_view symbol);
// Chords with their start and length filled in, bars placed from `start`.
std::vector<Chord> parse_progression(double start, std::string_view text);
