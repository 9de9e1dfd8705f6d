// The piece's form: its sections in bars at the fixed tempo (one bar is two
// seconds, eight rows of the demo's clock). The arrangement writes its parts
// to these bars and the demo's choreography is timed against them, so this
// table is the one place the structure is stated. Plain constants, no state.
#pragma once

#include <array>
#include <string_view>

struct Section {
    std::string_view name;
    int first_bar; // numbered from 1
    int bars;
};

inline constexpr std::array<Section, 7> SECTIONS{{
    {"intro", 1, 8},        // oom-pah under an opening bass filter, then kick and glockenspiel teaser
    {"build-up", 9, 8},     // calliope arpeggios, dominant pedal, riser and snare roll
    {"stream-in", 17, 12},  // main theme: objects and greetings stream in
    {"break", 29, 2},       // bass solo with a tom fill
    {"stream-out", 31, 12}, // trio in the subdominant, four-on-the-floor: objects stream out
    {"ending", 43, 4},      // theme reprise, chromatic run, stop-time
    {"ring-out", 47, 2},    // final hit on the downbeat of bar 47, then the fade
}};

inline constexpr int TOTAL_BARS = 48;
