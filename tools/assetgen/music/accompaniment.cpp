/*
 * Turns a list of timed chords into note lists, one function per part. Each walks the chords in
 * order and folds roots or tones into the part's register through in_register. The two bass parts
 * also look one chord ahead for a chromatic lead-in, so the list must be in playing order.
 */
#include "accompaniment.h"

#include <cmath>
#include <cstdlib>

namespace {

// Bass roots lie between Bb1 and A2: low enough for weight, high enough to stay tuneful.
constexpr int LOWEST_BASS_ROOT = 34;
constexpr int HIGHEST_BASS_FIFTH = 47;
// Stab chords are voiced inside the octave from middle C.
constexpr int LOWEST_STAB = 60;
constexpr int LOWEST_GLOCK_ROOT = 84;

// The second modulo lifts C++'s negative remainders, keeping the result within lowest to lowest +
// 11 even for a pitch class above 11. For 9 over 34, -25 % 12 is -1, which becomes 11 and gives
// 45.
int in_register(int pitch_class, int lowest)
{
    return lowest + ((pitch_class - lowest) % 12 + 12) % 12;
}

int bass_root(const Chord& chord)
{
    return in_register(chord.root, LOWEST_BASS_ROOT);
}

int bass_fifth(const Chord& chord)
{
    const int root = bass_root(chord);
    // Roots from 41 up would push the fifth past 47, so they take it an octave lower: 41 gives 36,
    // not 48.
    return root + 7 <= HIGHEST_BASS_FIFTH ? root + 7 : root - 5;
}

// A semitone above or below the next root, whichever lies nearer the note just played.
int approach(int from, int next_root)
{
    // A tie, as when from equals next_root, goes to the semitone below.
    return std::abs(next_root - 1 - from) <= std::abs(next_root + 1 - from) ? next_root - 1 : next_root + 1;
}

bool is_whole_bar(const Chord& chord)
{
    return chord.length >= 4.0;
}

} // namespace

std::vector<Note> oompah_bass(const std::vector<Chord>& chords, float velocity)
{
    std::vector<Note> notes;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const Chord& chord = chords[i];
        const int root = bass_root(chord);
        if (!is_whole_bar(chord)) {
            notes.push_back({chord.start, 0.75, root, velocity});
            continue;
        }
        notes.push_back({chord.start, 0.8, root, velocity});
        const int fifth = bass_fifth(chord);
        const bool moves = i + 1 < chords.size() && chords[i + 1].root != chord.root;
        if (moves) {
            notes.push_back({chord.start + 2.0, 0.7, fifth, velocity * 0.9f});
            notes.push_back({chord.start + 3.5, 0.4, approach(fifth, bass_root(chords[i + 1])), velocity * 0.8f});
        } else {
            notes.push_back({chord.start + 2.0, 0.8, fifth, velocity * 0.9f});
        }
    }
    return notes;
}

std::vector<Note> octave_bass(const std::vector<Chord>& chords, float velocity)
{
    std::vector<Note> notes;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        const Chord& chord = chords[i];
        const int root = bass_root(chord);
        const bool moves = i + 1 < chords.size() && chords[i + 1].root != chord.root;
        const int eighths = static_cast<int>(chord.length * 2.0);
        for (int step = 0; step < eighths; ++step) {
            const bool on_beat = step % 2 == 0;
            int pitch = on_beat ? root : root + 12;
            // The lead-in replaces the last off-beat octave, so both pitches are raised by 12:
            // root 34 moving to 41 weighs 52 and 54 against 46 and plays 52.
            if (moves && step == eighths - 1) {
                pitch = approach(root + 12, bass_root(chords[i + 1]) + 12);
            }
            notes.push_back({chord.start + step * 0.5, 0.35, pitch, on_beat ? velocity : velocity * 0.8f});
        }
    }
    return notes;
}

std::vector<Note> organ_stabs(const std::vector<Chord>& chords, const std::vector<double>& offsets, float velocity)
{
    std::vector<Note> notes;
    for (const Chord& chord : chords) {
        // Offsets count from the barline, not the chord: one starting on beat 2 of its bar drops
        // offset 1 and keeps offset 3.
        const double bar = chord.start - std::fmod(chord.start, 4.0);
        for (const double offset : offsets) {
            const double beat = bar + offset;
            if (beat < chord.start || beat >= chord.start + chord.length) {
                continue;
            }
            for (const int interval : chord.intervals) {
                // Tones fold separately, so chords may invert: root 5 sounds at 65, its interval 7
                // at 60.
                notes.push_back({beat, 0.3, in_register(chord.root + interval, LOWEST_STAB), velocity});
            }
        }
    }
    return notes;
}

std::vector<Note> broken_chords(const std::vector<Chord>& chords, float velocity)
{
    // Indexes into the chord's tones from the root upwards, the root's octave last.
    static constexpr int SHAPE[] = {0, 1, 2, 3, 2, 1, 2, 1};
    std::vector<Note> notes;
    for (const Chord& chord : chords) {
        const int root = in_register(chord.root, LOWEST_GLOCK_ROOT);
        std::vector<int> tones;
        for (const int interval : chord.intervals) {
            tones.push_back(root + interval);
        }
        // SHAPE reaches index 3, which a triad lacks. Only one tone is added, so chords need at
        // least three intervals.
        if (tones.size() < 4) {
            tones.push_back(root + 12);
        }
        const int eighths = static_cast<int>(chord.length * 2.0);
        for (int step = 0; step < eighths; ++step) {
            const float accent = step % 2 == 0 ? 1.0f : 0.75f;
            notes.push_back({chord.start + step * 0.5, 0.5, tones[SHAPE[step % 8]], velocity * accent});
        }
    }
    return notes;
}
