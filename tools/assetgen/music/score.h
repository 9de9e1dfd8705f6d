// The written-out piece: every note of every instrument, placed in beats from
// the start. The arrangement fills it; the renderer plays it. Plain data used
// by the asset generator's single thread.
#pragma once

#include <vector>

struct Note {
    double start;      // beats from the start of the piece
    double length;     // beats the key is held (drums: ignored, riser: its duration)
    int pitch;         // MIDI note number (drums other than toms: ignored)
    float velocity;    // 0..1
    float tone = 1.0f; // instrument colour, 0..1: how far the bass filter opens
};

struct Score {
    double length_beats = 0.0;
    std::vector<Note> kick;
    std::vector<Note> snare;
    std::vector<Note> closed_hat;
    std::vector<Note> open_hat;
    std::vector<Note> crash;
    std::vector<Note> tom;
    std::vector<Note> riser;
    std::vector<Note> bass;
    std::vector<Note> stabs; // the off-beat organ chords
    std::vector<Note> lead;  // the calliope
    std::vector<Note> glock;
};
