/*
 * Turns hand-written score text into notes and chords placed in beats. Text is cut into tokens by
 * split, and each token is then consumed from the front by helpers that shorten a string_view as
 * they read, so whatever remains afterwards is either the next field or an error. Errors leave
 * through reject, which throws, so no caller receives a partly parsed result. Phrases and drum
 * steps yield notes directly; a progression goes through parse_chord for each symbol and then adds
 * the timing.
 */
#include "notation.h"

#include "timing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Empty parts are dropped, so doubled, leading or trailing separators do no harm and callers may
// use front() on a part unchecked. The parts are views into `text`, whose characters must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find(separator, begin), text.size());
        const std::string_view part = text.substr(begin, end - begin);
        if (!part.empty()) {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    return parts;
}

// Strips tabs and newlines as well as spaces; split(' ') would leave those attached to a chord
// symbol. The cast is needed because isspace is undefined for negative char values.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void reject(std::string_view what, std::string_view token)
{
    throw std::invalid_argument("bad " + std::string(what) + " '" + std::string(token) + "'");
}

// Reads a note letter and an optional accidental from the front of `text`.
int read_pitch_class(std::string_view& text, std::string_view token)
{
    static constexpr int LETTER_CLASSES[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (text.empty()) {
        reject("note", token);
    }
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    if (letter < 'a' || letter > 'g') {
        reject("note", token);
    }
    // The first letter is always the note, so in "bb4" only the second b is a flat: 11 - 1 = 10.
    int pitch_class = LETTER_CLASSES[letter - 'a'];
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '#' || text.front() == 'b')) {
        pitch_class += text.front() == '#' ? 1 : -1;
        text.remove_prefix(1);
    }
    // Wraps back into 0..11 after an accidental: "b#" gives 12, which becomes 0.
    return (pitch_class + 12) % 12;
}

int read_number(std::string_view& text, std::string_view token)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) {
        reject("number in", token);
    }
    int value = 0;
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

} // namespace

Phrase parse_phrase(double start, std::string_view text, float velocity)
{
    Phrase phrase;
    for (const std::string_view token : split(text, ' ')) {
        if (token == "|") {
            // Bar lines are checked, which catches a miscounted bar where it happens.
            if (std::fmod(phrase.beats, BEATS_PER_BAR) != 0.0) {
                reject("bar line after beat", std::to_string(phrase.beats));
            }
            // Lengths are whole multiples of 0.25, which a double holds exactly, so the exact
            // comparison with zero is reliable. Bars count from the phrase's own beginning, not
            // from `start`.
            continue;
        }
        std::string_view rest = token;
        const bool is_rest = rest.front() == 'r';
        int pitch = 0;
        if (is_rest) {
            rest.remove_prefix(1);
        } else {
            const int pitch_class = read_pitch_class(rest, token);
            const int octave = read_number(rest, token);
            pitch = 12 * (octave + 1) + pitch_class;
        }
        if (rest.empty() || rest.front() != '/') {
            reject("length in", token);
        }
        rest.remove_prefix(1);
        const double beats = read_number(rest, token) / 4.0;
        if (beats <= 0.0) {
            reject("length in", token);
        }
        // Detached by default, as a calliope player tongues each note.
        double gate = beats * 0.8;
        if (!rest.empty() && rest.front() == '.') {
            gate = beats * 0.45;
            rest.remove_prefix(1);
        } else if (!rest.empty() && rest.front() == '_') {
            gate = beats;
            rest.remove_prefix(1);
        }
        // Every field has been consumed by now, so leftover characters mean a malformed token.
        if (!rest.empty()) {
            reject("note", token);
        }
        if (!is_rest) {
            phrase.notes.push_back({start + phrase.beats, gate, pitch, velocity});
        }
        // Advances by the written length rather than the gate, so staccato leaves a gap without
        // shifting later notes. Rests advance too.
        phrase.beats += beats;
    }
    return phrase;
}

// With start 8, "x.o." gives hits at 8.0 and 8.5 with velocities 0.75 and 0.4.
std::vector<Note> parse_steps(double start, std::string_view steps, int pitch)
{
    std::vector<Note> notes;
    double beat = start;
    for (const char step : steps) {
        float velocity = 0.0f;
        switch (step) {
        case '|':
        case ' ':
            // Continues the outer loop, so separators take no time, whereas "." breaks out of the
            // switch and still advances a sixteenth.
            continue;
        case '.':
            break;
        case 'o':
            velocity = 0.4f;
            break;
        case 'x':
            velocity = 0.75f;
            break;
        case 'X':
            velocity = 1.0f;
            break;
        default:
            reject("drum step", std::string_view(&step, 1));
        }
        if (velocity > 0.0f) {
            notes.push_back({beat, 0.25, pitch, velocity});
        }
        beat += 0.25;
    }
    return notes;
}

// Leaves start and length at zero for the caller to fill in. "Bb7" reads as root 10 with the
// suffix "7", hence the intervals 0, 4, 7, 10.
Chord parse_chord(std::string_view symbol)
{
    std::string_view rest = symbol;
    Chord chord;
    chord.root = read_pitch_class(rest, symbol);
    if (rest.empty()) {
        chord.intervals = {0, 4, 7};
    } else if (rest == "m") {
        chord.intervals = {0, 3, 7};
    } else if (rest == "7") {
        chord.intervals = {0, 4, 7, 10};
    } else if (rest == "m7") {
        chord.intervals = {0, 3, 7, 10};
    } else {
        reject("chord", symbol);
    }
    return chord;
}

std::vector<Chord> parse_progression(double start, std::string_view text)
{
    std::vector<Chord> chords;
    double bar = start;
    for (const std::string_view bar_text : split(text, '|')) {
        const std::vector<std::string_view> symbols = split(trim(bar_text), ' ');
        // A bar holding only whitespace ends up here and is rejected.
        if (symbols.empty()) {
            reject("bar", bar_text);
        }
        // Chords share the bar equally: with two symbols the second starts half a bar after the
        // first.
        const double share = static_cast<double>(BEATS_PER_BAR) / static_cast<double>(symbols.size());
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            Chord chord = parse_chord(symbols[i]);
            chord.start = bar + share * static_cast<double>(i);
            chord.length = share;
            chords.push_back(chord);
        }
        bar += BEATS_PER_BAR;
    }
    return chords;
}
