/*
 * Turns choreography text into sorted keys per track, and such tracks back into text. Parsing
 * splits each line into words and hands them to one of two line parsers, which both store their
 * keys through insert_key in the same result. A line parser returns an empty string on success and
 * otherwise a message, which gets its line number in parse_choreography. Parsing goes on after a
 * mistake, so the tracks can hold keys from the good lines while errors is not empty; callers need
 * to look at errors first.
 */
#include "choreography.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int ROWS_PER_BEAT = 2;
constexpr int BEATS_PER_BAR = 4;

// The whole text has to be one number in range: "12x", "+3" and an empty text fail. On failure
// value may still have changed, as "12x" leaves 12 in it.
bool parse_int(const std::string& text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A row, or "bar:beat" with both counted from 1.
bool parse_when(const std::string& text, int& row)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return parse_int(text, row);
    }
    int bar = 0;
    int beat = 0;
    if (!parse_int(text.substr(0, colon), bar) || !parse_int(text.substr(colon + 1), beat) || bar < 1 || beat < 1 ||
        beat > BEATS_PER_BAR) {
        return false;
    }
    // "3:2" gives ((3 - 1) * 4 + 1) * 2 = row 18, and "1:1" gives row 0.
    row = ((bar - 1) * BEATS_PER_BAR + (beat - 1)) * ROWS_PER_BEAT;
    return true;
}

// The spellings have to match those format_choreography writes, or its output would not parse
// back.
bool parse_interpolation(const std::string& text, Interpolation& interpolation)
{
    static const std::pair<const char*, Interpolation> names[] = {{"hold", Hold},
                                                                  {"linear", Linear},
                                                                  {"smoothstep", Smoothstep},
                                                                  {"quadratic", Quadratic}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            interpolation = value;
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Adds one key in row order; a second key at the same row is a mistake.
bool insert_key(Choreography& result, const std::string& name, const TrackKey& key, std::string& error)
{
    auto track = std::find_if(result.tracks.begin(), result.tracks.end(),
                              [&](const ChoreographyTrack& t) { return t.name == name; });
    if (track == result.tracks.end()) {
        // The insert may move the tracks, so the iterator it returns replaces the old one.
        track = result.tracks.insert(result.tracks.end(), ChoreographyTrack{name, {}});
    }
    // Finds the first key not before the new row, which needs keys already sorted; inserting there
    // keeps them so. With keys at 0, 4 and 8, row 6 goes in before 8.
    const auto at = std::lower_bound(track->keys.begin(), track->keys.end(), key.row,
                                     [](const TrackKey& k, int row) { return k.row < row; });
    if (at != track->keys.end() && at->row == key.row) {
        error = name + " already has a key at row " + std::to_string(key.row);
        return false;
    }
    track->keys.insert(at, key);
    return true;
}

bool parse_value(const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // Empty text also leaves end at a terminator, so it is checked apart. The last test turns away
    // "inf", "nan" and numbers too large for a float, such as 1e99.
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// "<track> <when> <value> [interpolation]": one key.
std::string parse_key_line(Choreography& result, const std::vector<std::string>& fields)
{
    if (fields.size() < 3 || fields.size() > 4) {
        return "expected <track> <when> <value> [interpolation]";
    }
    // Hold stands when the line has no fourth word.
    TrackKey key{0, 0.0f, Hold};
    if (!parse_when(fields[1], key.row)) {
        return "'" + fields[1] + "' is neither a row nor bar:beat";
    }
    if (!parse_value(fields[2], key.value)) {
        return "'" + fields[2] + "' is not a number";
    }
    if (fields.size() == 4 && !parse_interpolation(fields[3], key.interpolation)) {
        return "'" + fields[3] + "' is not hold, linear, smoothstep or quadratic";
    }
    std::string error;
    // The returned bool can be dropped: error is filled exactly when the insert fails.
    insert_key(result, fields[0], key, error);
    return error;
}

// "beats <track> <from> <to> <on> <off>": on every beat from `from` up to (not
// including) `to`, the value jumps to <on> and falls linearly to <off> within
// the beat's first row, then holds: a pulse on each beat.
std::string parse_beats_line(Choreography& result, const std::vector<std::string>& fields)
{
    if (fields.size() != 6) {
        return "expected beats <track> <from> <to> <on-beat value> <off-beat value>";
    }
    int from = 0;
    int to = 0;
    float on = 0.0f;
    float off = 0.0f;
    if (!parse_when(fields[2], from) || !parse_when(fields[3], to) || to <= from) {
        return "'" + fields[2] + " " + fields[3] + "' is not a span of rows";
    }
    if (!parse_value(fields[4], on) || !parse_value(fields[5], off)) {
        return "'" + fields[4] + " " + fields[5] + "' are not two numbers";
    }
    std::string error;
    // Beats are counted from `from`, wherever it lies: 4 to 8 gives on keys at rows 4 and 6 and
    // off keys at 5 and 7.
    for (int row = from; row < to; row += ROWS_PER_BEAT) {
        if (!insert_key(result, fields[1], {row, on, Linear}, error) ||
            !insert_key(result, fields[1], {row + 1, off, Hold}, error)) {
            // Stops at the first row already taken; the pulses placed before it stay in result.
            break;
        }
    }
    return error;
}

} // namespace

Choreography parse_choreography(const std::string& text)
{
    Choreography result;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // end up with no fields but still count in number.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (fields.empty()) {
            continue;
        }
        // The first word picks the parser, so "beats" cannot name a track in a plain key line.
        const std::string error =
            fields[0] == "beats" ? parse_beats_line(result, fields) : parse_key_line(result, fields);
        if (!error.empty()) {
            result.errors.push_back(std::to_string(number) + ": " + error);
        }
    }
    return result;
}

// The "# name" heading is only a comment to the parser, which takes the name from each key line; a
// track without keys therefore vanishes when the text is parsed again.
std::string format_choreography(const std::vector<ChoreographyTrack>& tracks)
{
    static const char* const NAMES[] = {"hold", "linear", "smoothstep", "quadratic"};
    std::string text;
    for (const ChoreographyTrack& track : tracks) {
        text += "\n# " + track.name + "\n";
        for (const TrackKey& key : track.keys) {
            // Guards the index into NAMES, whose order has to follow the values of the
            // interpolation enum.
            const bool known = key.interpolation >= Hold && key.interpolation <= Quadratic;
            char line[160];
            // Nine significant digits bring back the same float: 0.1f is written as 0.100000001.
            std::snprintf(line, sizeof line, "%s %d %.9g %s", track.name.c_str(), key.row,
                          static_cast<double>(key.value), known ? NAMES[key.interpolation] : "hold");
            text += line;
            // A track file may hold interpolations the demo does not know; they read as 0 there.
            text += known ? "\n" : "  # the file had interpolation " + std::to_string(key.interpolation) + "\n";
        }
    }
    return text;
}
