// The demo's choreography as text: one key of one sync track per line,
// "<track> <when> <value> [hold|linear|smoothstep|quadratic]", where <when> is
// a row (4 rows a second) or "bar:beat" (8 rows a bar, 2 rows a beat, both
// counted from 1). "beats <track> <from> <to> <on> <off>" pulses a track on
// every beat of a span. "bookmark <when>" marks a row for the editor's
// jumps. '#' starts a comment.
//
// ChoreographyText reads such a text into keys per track, in the order the
// tracks first appear, with every mistake reported by line, and writes new
// keys back into it the way an author would: comment and blank lines stay
// where they were, a key keeps its line (also when an edit moved it to
// another row, if the caller says where it came from), a changed one keeps
// its bar:beat form where it lands on a beat and its row form always, an
// unchanged value keeps its text and a changed one is written in the shortest
// form that reads back to the same float, and a "beats" line stays whole
// while its keys do, moving with them. Plain values; any thread.
#pragma once

#include "demo_content.h"
#include "generated_files.h"
#include "sync/track.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The last row a text may name, and the first is its negative: 99999 rows
// are close to seven hours at 4 rows a second, beyond any demo, and as far as
// the editor's grid goes. A key, bookmark or beats span past it is refused,
// so one line never asks for more than 200000 keys.
inline constexpr int32_t LAST_ROW = 99999;
// The most keys a text may make: ten tracks with a key on each row from 0 to
// the last, and 20 MB while it is read.
inline constexpr size_t MAX_KEYS = 1 << 20;

struct ChoreographyTrack {
    std::string name;
    std::vector<TrackKey> keys; // sorted by row
    // For rendering: for each key, the row it stood at in the text as read
    // (so a key an edit moved keeps its line), or nothing for a key new to
    // the text. Left empty, every key is taken to stand at its own row.
    std::vector<std::optional<int32_t>> origins = {};
};

class ChoreographyText {
public:
    // Reads the text; an empty text is an empty choreography.
    explicit ChoreographyText(const std::string& text = {});

    const std::vector<ChoreographyTrack>& tracks() const { return tracks_; }
    // The rows marked with "bookmark" lines.
    const std::set<int32_t>& bookmarks() const { return bookmarks_; }
    // The groups of tracks the editor shows folded, by "fold" lines.
    const std::set<std::string>& folds() const { return folds_; }
    // "<line>: <what>"; empty when the text is sound.
    const std::vector<std::string>& errors() const { return errors_; }

    // The text with exactly these tracks' keys (a track left out loses its
    // lines). A key keeps the line of its origin (or, without one, the line
    // of its row), changed only where the key is: its row (bar:beat while on
    // a beat), value and interpolation. A beats line whose keys all moved by
    // one number of rows moves with them; one they left in part becomes beats
    // lines for the parts that stayed whole and key lines for the rest. A key
    // new to the text goes after the line of the key before it in its track
    // (a new track at the end), in bar:beat form when it falls on a beat. Only
    // for a text without errors, and tracks whose keys have writable names.
    std::string render(const std::vector<ChoreographyTrack>& tracks) const;
    // The same with these bookmarks in place of the ones read; a new one
    // goes after the bookmark before it, or at the end.
    std::string render(const std::vector<ChoreographyTrack>& tracks, const std::set<int32_t>& bookmarks) const;
    // The same with these folded groups too: a fold line stays while its
    // group stays folded, and a new one goes at the end.
    std::string render(const std::vector<ChoreographyTrack>& tracks, const std::set<int32_t>& bookmarks,
                       const std::set<std::string>& folds) const;

    // Whether the text can hold a track of that name: one word, no '#', not a keyword.
    static bool writable_name(const std::string& name);

private:
    // One line as read. A key line holds one key; a beats line the keys of
    // its span; any other line (comment, blank) is kept as it is.
    struct Line {
        enum Kind { Verbatim, Key, Beats, Bookmark, Fold };
        Kind kind = Verbatim;
        std::string text;
        std::string indent;   // white space before the first word
        std::string trailing; // white space and comment after the last word
        std::vector<std::string> words;
        std::string track;
        TrackKey key{};   // Key: the key it makes; Bookmark: its row
        int32_t from = 0; // Beats: the span of rows, from up to (not including) to
        int32_t to = 0;
        float on = 0.0f; // Beats: the value on each beat and just after it
        float off = 0.0f;
    };
    // Where a rendered line stands: its track and the rows of its keys.
    struct Rendered;
    // The keys of one track still to be placed while rendering.
    class Pending;
    // Every track's keys while the text is read.
    class Collected;

    // Reads the line (numbered from 1) into its words and its keys; the mistake, or nothing.
    std::string parse_line(Line& line, int number, Collected& keys);
    void render_beats(const Line& line, Pending& keys, std::vector<Rendered>& out) const;

    std::vector<Line> lines_;
    std::vector<ChoreographyTrack> tracks_;
    std::set<int32_t> bookmarks_;
    std::set<std::string> folds_;
    std::vector<std::string> errors_;
    bool ends_with_newline_ = true;
};

// The demo's choreography, relative to the repository root.
using demo_content::CHOREOGRAPHY_PATH;

// The row a place names: a row, or bar:beat counted from 1; nothing when it
// is neither or lies past LAST_ROW either way.
std::optional<int32_t> row_of_when(const std::string& when);
// The key as the choreography writes a line for it: "<track> <when> <value>
// [interpolation]", its row as bar:beat when it falls on a beat.
std::string key_line(const std::string& track, const TrackKey& key);
// How many decimals the choreography writes the value with (at most 4 are
// counted; a value it writes with an exponent counts as 4).
int written_decimals(float value);

// The track files of these tracks as the demo reads them, <base>_<name>.track.
std::vector<GeneratedFile> track_files(const std::vector<ChoreographyTrack>& tracks, const char* base);
