#include "arrangement.h"

#include "accompaniment.h"
#include "notation.h"
#include "structure.h"
#include "timing.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr int INTRO = SECTIONS[0].first_bar;
constexpr int BUILD_UP = SECTIONS[1].first_bar;
constexpr int STREAM_IN = SECTIONS[2].first_bar;
constexpr int BREAK = SECTIONS[3].first_bar;
constexpr int STREAM_OUT = SECTIONS[4].first_bar;
constexpr int ENDING = SECTIONS[5].first_bar;
constexpr int FINAL_HIT = SECTIONS[6].first_bar;

// ---- Drum patterns: one bar of sixteenths each ------------------------------
constexpr std::string_view MARCH_KICK = "X.......x.......";
constexpr std::string_view MARCH_SNARE = "....X.......X...";
constexpr std::string_view GHOSTED_SNARE = "....X..o....X.o.";
constexpr std::string_view EIGHTH_HATS = "x.o.x.o.x.o.x.o.";
constexpr std::string_view OFFBEAT_HATS = "..x...x...x...x.";
constexpr std::string_view FLOOR_KICK = "X...x...X...x...";
constexpr std::string_view SKIPPING_HATS = "x..ox..ox..ox..o";

// ---- Chord progressions, one bar per "|" -----------------------------------
constexpr std::string_view INTRO_CHORDS = "F | F | C7 | C7 | F | F | C7 | C7";
constexpr std::string_view BUILD_UP_CHORDS = "F | F | Bb | Bb | C7 | C7 | C7 | C7";
constexpr std::string_view THEME_A_CHORDS = "F | F | C7 | C7 | F | Bb | C7 | F";
constexpr std::string_view THEME_B_CHORDS = "D7 | Gm | C7 | F";
constexpr std::string_view TRIO_CHORDS = "Bb | Bb | F7 | F7 | F7 | F7 | Bb | Bb7 | Eb | Ebm | Bb F7 | Bb";
constexpr std::string_view ENDING_CHORDS = "Bb | F7 | Bb G7 | Cm7 F7";

// ---- Melodies: lengths in sixteenths ----------------------------------------

// The main theme in F: chromatic pick-ups into arpeggios, answered a fifth up over C7.
constexpr std::string_view THEME_A = "e5/2 f5/2 g#5/2 a5/2 c6/4 a5/4. | g5/2 a5/2 f5/4 c5/4. r/4 | "
                                     "d5/2 e5/2 g5/2 bb5/2 d6/4 c6/4. | bb5/2 g5/2 e5/4 c5/4. r/4 | "
                                     "e5/2 f5/2 g#5/2 a5/2 c6/2 f6/2 e6/2 eb6/2 | d6/4 bb5/2 g5/2 f5/4 d5/4 | "
                                     "c5/2 d5/2 e5/2 f5/2 g5/2 a5/2 bb5/2 b5/2 | c6/4 a5/2 c6/2 f6/4. r/4 |";

// Its second strain: up through D7 and G minor, back home via C7.
constexpr std::string_view THEME_B = "f#5/2 a5/2 c6/2 d6/2 eb6/2 d6/2 c6/2 a5/2 | bb5/4 g5/2 d5/2 bb4/4. r/4 | "
                                     "e5/2 g5/2 bb5/2 c6/2 db6/2 c6/2 bb5/2 g5/2 | f5/2 c5/2 f5/2 a5/2 c6/4. r/4 |";

// The build-up: arpeggios that climb, then a repeated note and a chromatic run into the theme.
constexpr std::string_view BUILD_UP_MELODY =
    "c5/2 f5/2 a5/2 c6/2 a5/2 f5/2 c5/4 | c5/2 f5/2 a5/2 c6/2 d6/2 c6/2 a5/4 | "
    "d5/2 f5/2 bb5/2 d6/2 bb5/2 f5/2 d5/4 | d5/2 f5/2 bb5/2 d6/2 eb6/2 d6/2 bb5/4 | "
    "c6/4 bb5/4 g5/4 e5/4 | c6/4 bb5/4 g5/4 e5/4 | "
    "c6/2. c6/2. c6/2. c6/2. c6/2. c6/2. c6/2. c6/2. | "
    "c5/1 c#5/1 d5/1 d#5/1 e5/1 f5/1 f#5/1 g5/1 g#5/1 a5/1 a#5/1 b5/1 c6/2. r/2 |";

// The trio in Bb: a broader, singing strain in long notes.
constexpr std::string_view TRIO_MELODY = "d6/6 c6/2 bb5/4 f5/4 | g5/2 f5/2 e5/2 f5/2 d6/8 | "
                                         "c6/6 bb5/2 a5/4 eb5/4 | f5/2 e5/2 eb5/2 c5/2 a5/8 | "
                                         "c6/6 bb5/2 a5/4 f5/4 | a5/2 c6/2 eb6/2 c6/2 a5/4 f5/4 | "
                                         "d6/4 f6/4 d6/4 bb5/4 | ab5/6 g5/2 f5/4 d5/4 | "
                                         "g5/6 bb5/2 eb6/8 | gb5/6 bb5/2 eb6/8 | "
                                         "d6/4 c6/2 bb5/2 c6/4 a5/4 | bb5/8 r/8 |";

// The ending: the theme's opening in Bb, a chromatic run, then stop-time into the final chord.
constexpr std::string_view ENDING_MELODY = "a5/2 bb5/2 c#6/2 d6/2 f6/4 d6/4. | g5/2 a5/2 c6/2 eb6/2 g6/4 f6/4. | "
                                           "f5/1 f#5/1 g5/1 g#5/1 a5/1 bb5/1 b5/1 c6/1 c#6/1 d6/1 d#6/1 e6/1 f6/4. | "
                                           "f6/2. r/2 f6/2. r/2 e6/1 eb6/1 d6/1 db6/1 c6/2 a5/2 |";

// The break: the bass alone, sliding down chromatically and climbing to the trio's dominant.
constexpr std::string_view BREAK_BASS =
    "f2/3 f2/1. r/2 f3/2 e3/2 eb3/2 d3/2 db3/2 | c3/2 r/2 a2/2 c3/2 eb3/2 e3/2 f3/4 |";

// Stop-time under the ending's last bar: two hits, then a walk into the final Bb.
constexpr std::string_view STOP_TIME_BASS = "c2/2. r/2 c2/2. r/2 f2/2. eb2/2. c2/2. a1/2. |";

constexpr std::string_view INTRO_GLOCK = "e6/2 f6/2 g#6/2 a6/2 c7/4 a6/4 | g6/2 a6/2 f6/4 c6/4 r/4 | "
                                         "d6/2 e6/2 g6/2 bb6/2 d7/4 c7/4 | bb6/2 g6/2 e6/4 c6/4 r/4 |";
constexpr std::string_view BREAK_GLOCK = "c7/2 r/2 a6/2 r/2 f6/2 r/6 | r/16 |";
constexpr std::string_view FINAL_GLOCK = "bb6/1 d7/1 f7/1 bb7/13 |";

// ---- Helpers -----------------------------------------------------------------

void append(std::vector<Note>& part, const std::vector<Note>& notes)
{
    part.insert(part.end(), notes.begin(), notes.end());
}

void write_phrase(std::vector<Note>& part, int bar, int bars, std::string_view text, float velocity)
{
    const Phrase phrase = parse_phrase(bar_start(bar), text, velocity);
    if (phrase.beats != bars * BEATS_PER_BAR) {
        throw std::logic_error("phrase at bar " + std::to_string(bar) + " spans " + std::to_string(phrase.beats) +
                               " beats, expected " + std::to_string(bars * BEATS_PER_BAR));
    }
    append(part, phrase.notes);
}

void write_steps(std::vector<Note>& part, int bar, int bars, std::string_view pattern, int pitch = 0)
{
    for (int i = 0; i < bars; ++i) {
        append(part, parse_steps(bar_start(bar + i), pattern, pitch));
    }
}

void hit(std::vector<Note>& part, int bar, float velocity)
{
    part.push_back({bar_start(bar), 0.25, 0, velocity});
}

// Linear ramps over the notes starting within [begin, end) beats.
void ramp_tone(std::vector<Note>& part, double begin, double end, float from, float to)
{
    for (Note& note : part) {
        if (note.start >= begin && note.start < end) {
            note.tone = from + (to - from) * static_cast<float>((note.start - begin) / (end - begin));
        }
    }
}

void ramp_velocity(std::vector<Note>& part, double begin, double end, float from, float to)
{
    for (Note& note : part) {
        if (note.start >= begin && note.start < end) {
            note.velocity = from + (to - from) * static_cast<float>((note.start - begin) / (end - begin));
        }
    }
}

std::vector<Note> transposed(std::vector<Note> notes, int semitones)
{
    for (Note& note : notes) {
        note.pitch += semitones;
    }
    return notes;
}

// ---- Sections ------------------------------------------------------------------

// Intro, bars 1-8: the oom-pah of bass and soft organ with the bass filter
// slowly opening, hats from bar 3; from bar 5 the kick and the glockenspiel
// playing the theme's first phrase as a teaser; a snare pick-up into the
// build-up.
void write_intro(Score& score)
{
    const auto chords = parse_progression(bar_start(INTRO), INTRO_CHORDS);
    append(score.bass, oompah_bass(chords, 0.85f));
    ramp_tone(score.bass, bar_start(INTRO), bar_start(INTRO + 4), 0.05f, 0.6f);
    ramp_tone(score.bass, bar_start(INTRO + 4), bar_start(INTRO + 8), 0.6f, 0.8f);

    std::vector<Note> hats;
    write_steps(hats, INTRO + 2, 6, OFFBEAT_HATS);
    ramp_velocity(hats, bar_start(INTRO + 2), bar_start(INTRO + 5), 0.25f, 0.6f);
    append(score.closed_hat, hats);
    write_steps(score.kick, INTRO + 4, 4, MARCH_KICK);
    append(score.snare, parse_steps(bar_start(INTRO + 7), "............oxxX"));

    std::vector<Note> stabs = organ_stabs(chords, {1.0, 3.0}, 0.45f);
    ramp_velocity(stabs, bar_start(INTRO), bar_start(INTRO + 4), 0.2f, 0.45f);
    append(score.stabs, stabs);
    write_phrase(score.glock, INTRO + 4, 4, INTRO_GLOCK, 0.6f);
}

// Build-up, bars 9-16: the calliope enters with climbing arpeggios over a
// march beat; from bar 13 the bass holds a C pedal in eighths, the stabs
// double up, a noise riser climbs and the snare rolls into the main theme.
void write_build_up(Score& score)
{
    const auto chords = parse_progression(bar_start(BUILD_UP), BUILD_UP_CHORDS);
    const std::vector<Chord> first_half(chords.begin(), chords.begin() + 4);
    const std::vector<Chord> second_half(chords.begin() + 4, chords.end());

    hit(score.crash, BUILD_UP, 0.7f);
    write_steps(score.kick, BUILD_UP, 6, MARCH_KICK);
    write_steps(score.kick, BUILD_UP + 6, 2, "X...x...X...x...");
    write_steps(score.snare, BUILD_UP, 6, MARCH_SNARE);
    std::vector<Note> roll;
    write_steps(roll, BUILD_UP + 6, 1, "x.x.x.x.x.x.x.x.");
    write_steps(roll, BUILD_UP + 7, 1, "xxxxxxxxxxxxxxxx");
    ramp_velocity(roll, bar_start(BUILD_UP + 6), bar_start(BUILD_UP + 8), 0.3f, 1.0f);
    append(score.snare, roll);
    write_steps(score.closed_hat, BUILD_UP, 8, EIGHTH_HATS);
    score.riser.push_back({bar_start(BUILD_UP + 4), 16.0, 0, 0.9f});

    std::vector<Note> bass = oompah_bass(first_half, 0.9f);
    for (Note& note : bass) {
        note.tone = 0.8f;
    }
    std::vector<Note> pedal;
    write_steps(pedal, BUILD_UP + 4, 4, "X.x.x.x.X.x.x.x.", 36);
    for (Note& note : pedal) {
        note.length = 0.35;
    }
    ramp_tone(pedal, bar_start(BUILD_UP + 4), bar_start(BUILD_UP + 8), 0.35f, 1.0f);
    append(bass, pedal);
    append(score.bass, bass);

    append(score.stabs, organ_stabs(first_half, {1.0, 3.0}, 0.5f));
    append(score.stabs, organ_stabs(second_half, {0.5, 1.5, 2.5, 3.5}, 0.45f));
    write_phrase(score.lead, BUILD_UP, 8, BUILD_UP_MELODY, 0.7f);
}

// Stream-in, bars 17-28 (objects and greetings stream in): the main theme on
// the calliope over the full oom-pah march, its second strain (bars 25-28)
// doubled by the glockenspiel; the section stops dead on beat three of bar 28.
void write_stream_in(Score& score)
{
    const int strain_b = STREAM_IN + 8;
    const int last_bar = STREAM_IN + 11;
    auto chords = parse_progression(bar_start(STREAM_IN), THEME_A_CHORDS);
    const auto chords_b = parse_progression(bar_start(strain_b), THEME_B_CHORDS);
    chords.insert(chords.end(), chords_b.begin(), chords_b.end());

    append(score.bass, oompah_bass(chords, 1.0f));
    std::vector<Note> stabs = organ_stabs(chords, {1.0, 3.0}, 0.5f);
    std::erase_if(stabs, [&](const Note& note) { return note.start >= bar_start(last_bar) + 3.0; });
    append(score.stabs, stabs);

    write_phrase(score.lead, STREAM_IN, 8, THEME_A, 0.85f);
    write_phrase(score.lead, strain_b, 4, THEME_B, 0.85f);
    std::vector<Note> doubled;
    write_phrase(doubled, strain_b, 4, THEME_B, 0.45f);
    append(score.glock, transposed(doubled, 12));

    hit(score.crash, STREAM_IN, 0.9f);
    hit(score.crash, strain_b, 0.7f);
    write_steps(score.kick, STREAM_IN, 11, MARCH_KICK);
    write_steps(score.snare, STREAM_IN, 7, GHOSTED_SNARE);
    write_steps(score.snare, STREAM_IN + 7, 1, "....X.......X.xx");
    write_steps(score.snare, strain_b, 3, GHOSTED_SNARE);
    write_steps(score.closed_hat, STREAM_IN, 11, EIGHTH_HATS);
    // The stop: kick and snare together on beat three, then silence.
    write_steps(score.kick, last_bar, 1, "X.......X.......");
    write_steps(score.snare, last_bar, 1, "....X...X.......");
    write_steps(score.closed_hat, last_bar, 1, "x.o.x.o.........");
}

// Break, bars 29-30: the bass alone slides down chromatically and climbs to
// F, the glockenspiel answers, and a tom fill with a short riser leads into
// the trio.
void write_break(Score& score)
{
    std::vector<Note> bass;
    write_phrase(bass, BREAK, 2, BREAK_BASS, 0.95f);
    ramp_tone(bass, bar_start(BREAK), bar_start(BREAK + 2), 0.45f, 1.0f);
    append(score.bass, bass);
    write_phrase(score.glock, BREAK, 2, BREAK_GLOCK, 0.55f);

    write_steps(score.closed_hat, BREAK, 1, "x...o...x...o...");
    std::vector<Note> fill;
    // High tom to floor tom, two strokes each, growing louder.
    constexpr int TOM_PITCHES[] = {50, 50, 47, 47, 43, 43, 40, 40};
    for (int i = 0; i < 8; ++i) {
        fill.push_back({bar_start(BREAK + 1) + 2.0 + i * 0.25, 0.25, TOM_PITCHES[i], 0.0f});
    }
    ramp_velocity(fill, bar_start(BREAK + 1) + 2.0, bar_start(BREAK + 2), 0.3f, 1.0f);
    append(score.tom, fill);
    score.riser.push_back({bar_start(BREAK + 1), 4.0, 0, 0.6f});
}

// Stream-out, bars 31-42 (objects stream out): the trio in Bb, four on the
// floor with open hats on the off-beats and the bass pumping in octaves; the
// glockenspiel adds broken chords from bar 35.
void write_stream_out(Score& score)
{
    const int last_bar = STREAM_OUT + 11;
    const auto chords = parse_progression(bar_start(STREAM_OUT), TRIO_CHORDS);

    std::vector<Note> bass = octave_bass(chords, 0.8f);
    ramp_tone(bass, bar_start(STREAM_OUT), bar_start(last_bar + 1), 0.75f, 1.0f);
    append(score.bass, bass);
    append(score.stabs, organ_stabs(chords, {1.0, 3.0}, 0.45f));
    write_phrase(score.lead, STREAM_OUT, 12, TRIO_MELODY, 0.85f);
    const std::vector<Chord> from_fifth_bar(chords.begin() + 4, chords.end());
    append(score.glock, broken_chords(from_fifth_bar, 0.4f));

    hit(score.crash, STREAM_OUT, 1.0f);
    hit(score.crash, STREAM_OUT + 8, 0.8f);
    write_steps(score.kick, STREAM_OUT, 12, FLOOR_KICK);
    write_steps(score.snare, STREAM_OUT, 7, MARCH_SNARE);
    write_steps(score.snare, STREAM_OUT + 7, 1, "....X.......XoxX");
    write_steps(score.snare, STREAM_OUT + 8, 3, MARCH_SNARE);
    write_steps(score.snare, last_bar, 1, "....X...x.x.xxxX");
    write_steps(score.open_hat, STREAM_OUT, 12, OFFBEAT_HATS);
    write_steps(score.closed_hat, STREAM_OUT, 12, SKIPPING_HATS);
}

// Ending, bars 43-46, and the final hit on bar 47: the theme's opening in Bb,
// a chromatic run, stop-time with a snare roll, then the whole band on one Bb
// chord that rings out under the fade.
void write_ending(Score& score)
{
    const int stop_bar = ENDING + 3;
    const auto chords = parse_progression(bar_start(ENDING), ENDING_CHORDS);
    const std::vector<Chord> before_stop(chords.begin(), chords.end() - 2);

    append(score.bass, oompah_bass(before_stop, 1.0f));
    write_phrase(score.bass, stop_bar, 1, STOP_TIME_BASS, 1.0f);
    append(score.stabs, organ_stabs(before_stop, {1.0, 3.0}, 0.5f));
    append(score.stabs, organ_stabs({chords[chords.size() - 2]}, {0.0, 1.0}, 0.6f));
    write_phrase(score.lead, ENDING, 4, ENDING_MELODY, 0.9f);

    hit(score.crash, ENDING, 0.9f);
    write_steps(score.kick, ENDING, 3, MARCH_KICK);
    write_steps(score.snare, ENDING, 3, GHOSTED_SNARE);
    write_steps(score.closed_hat, ENDING, 3, EIGHTH_HATS);
    write_steps(score.kick, stop_bar, 1, "X...X...........");
    std::vector<Note> roll;
    write_steps(roll, stop_bar, 1, "X...X...xxxxxxxx");
    ramp_velocity(roll, bar_start(stop_bar) + 2.0, bar_start(stop_bar + 1), 0.35f, 1.0f);
    append(score.snare, roll);

    // The final chord: held past the end of the piece, so the fade closes it.
    const double final_beat = bar_start(FINAL_HIT);
    const double held = bar_start(TOTAL_BARS + 1) - final_beat;
    hit(score.kick, FINAL_HIT, 1.0f);
    hit(score.snare, FINAL_HIT, 0.9f);
    hit(score.crash, FINAL_HIT, 1.0f);
    score.bass.push_back({final_beat, held, 34, 1.0f, 1.0f});
    for (const int pitch : {58, 62, 65, 70, 74}) {
        score.stabs.push_back({final_beat, held, pitch, 0.5f});
    }
    score.lead.push_back({final_beat, held, 82, 0.9f});
    write_phrase(score.glock, FINAL_HIT, 1, FINAL_GLOCK, 0.6f);
}

} // namespace

Score compose_score()
{
    Score score;
    score.length_beats = bar_start(TOTAL_BARS + 1);
    write_intro(score);
    write_build_up(score);
    write_stream_in(score);
    write_break(score);
    write_stream_out(score);
    write_ending(score);
    return score;
}
