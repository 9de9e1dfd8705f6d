// The demo's choreography as text: one key of one sync track per line,
// "<track> <when> <value> [hold|linear|smoothstep|quadratic]", where <when> is
// a row (4 rows a second) or "bar:beat" (8 rows a bar, 2 rows a beat, both
// counted from 1). "beats <track> <from> <to> <on> <off>" pulses a track on
// every beat of a span. '#' starts a comment. Parsed into keys per track, in the
// order the tracks first appear, with every mistake reported by line.
#pragma once

#include "demo_content.h"
#include "sync/track.h"

#include <string>
#include <vector>

struct ChoreographyTrack {
    std::string name;
    std::vector<TrackKey> keys; // sorted by row
};

struct Choreography {
    std::vector<ChoreographyTrack> tracks;
    std::vector<std::string> errors; // "<line>: <what>"; empty when the text is sound
};

// The seven tracks the demo reads, in the order it asks for them.
inline constexpr const auto& DEMO_TRACK_NAMES = demo_content::TRACK_NAMES;

Choreography parse_choreography(const std::string& text);

// The tracks as choreography text, one key per line by row, that parses back
// to the same keys (values written with every digit a float needs).
std::string format_choreography(const std::vector<ChoreographyTrack>& tracks);
