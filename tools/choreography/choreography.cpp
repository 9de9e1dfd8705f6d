#include "choreography.h"

#include "sync/track_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

using demo_content::BEATS_PER_BAR;
using demo_content::ROWS_PER_BEAT;

// Indexed by the Interpolation value, so the words must stand in the order of the enum.
constexpr const char* INTERPOLATION_WORDS[] = {"hold", "linear", "smoothstep", "quadratic"};

// The whole text must be the number: "12a", an empty text, a leading plus and a value too large
// for 32 bits are all refused.
bool parse_int(const std::string& text, int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A row, or "bar:beat" with both counted from 1.
bool parse_when(const std::string& text, int32_t& row)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return parse_int(text, row);
    }
    int32_t bar = 0;
    int32_t beat = 0;
    if (!parse_int(text.substr(0, colon), bar) || !parse_int(text.substr(colon + 1), beat) || bar < 1 || beat < 1 ||
        beat > BEATS_PER_BAR) {
        return false;
    }
    // Counted in 64 bits, as a large bar number times the beats and rows would overflow 32. For
    // example, "3:2" is 2 * BEATS_PER_BAR + 1 beats from the start, and "1:1" is row 0.
    const int64_t beats = (static_cast<int64_t>(bar) - 1) * BEATS_PER_BAR + (beat - 1);
    if (beats * ROWS_PER_BEAT > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    row = static_cast<int32_t>(beats * ROWS_PER_BEAT);
    return true;
}

// Why a row is refused, or nothing: past LAST_ROW either way.
std::string beyond_last_row(const std::string& when, int32_t row)
{
    // The limit holds on both sides of zero, so negative rows down to -LAST_ROW are accepted.
    if (row >= -LAST_ROW && row <= LAST_ROW) {
        return {};
    }
    const double hours = static_cast<double>(LAST_ROW) / demo_content::ROWS_PER_SECOND / 3600.0;
    return "'" + when + "' is past the last row a demo plays, " + std::to_string(LAST_ROW) + " (about " +
        std::to_string(std::lround(hours)) + " hours)";
}

// Negative rows are left out because bar:beat counts from 1 and cannot name them.
bool on_beat(int32_t row)
{
    return row >= 0 && row % ROWS_PER_BEAT == 0;
}

// The row as bar:beat when asked for and it falls on a beat, else as a row.
std::string when_text(int32_t row, bool bar_beat)
{
    if (!bar_beat || !on_beat(row)) {
        return std::to_string(row);
    }
    // The reverse of parse_when: beat 0 becomes "1:1", and beat BEATS_PER_BAR becomes "2:1".
    const int32_t beat = row / ROWS_PER_BEAT;
    return std::to_string(beat / BEATS_PER_BAR + 1) + ":" + std::to_string(beat % BEATS_PER_BAR + 1);
}

// Tells how the text wrote a place, so that a moved key can be written in the same style.
bool is_bar_beat(const std::string& when)
{
    return when.find(':') != std::string::npos;
}

// Read the same way in every locale, unlike strtof.
bool parse_value(const std::string& text, float& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not take a leading plus, so it is skipped here.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan", hence the check for a finite value.
    return first != last && error == std::errc() && end == last && std::isfinite(value);
}

// The shortest text that reads back to the same float.
std::string value_text(float value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the end it returns.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

bool parse_interpolation(const std::string& text, Interpolation& interpolation)
{
    // The loop counts through the enum from Hold to Quadratic, which must stay without gaps and
    // match the word table.
    for (int i = Hold; i <= Quadratic; ++i) {
        if (text == INTERPOLATION_WORDS[i]) {
            interpolation = static_cast<Interpolation>(i);
            return true;
        }
    }
    return false;
}

// Values are compared by their bits, so a change from 0 to -0 counts as an edit and is written
// out.
bool same_key(const TrackKey& a, const TrackKey& b)
{
    return a.row == b.row && std::bit_cast<uint32_t>(a.value) == std::bit_cast<uint32_t>(b.value) &&
        a.interpolation == b.interpolation;
}

// The keys a beats line makes on the beat that starts at row.
std::pair<TrackKey, TrackKey> beat_keys(int32_t row, float on, float off)
{
    // The on key is Linear, so the fall happens between row and row + 1; the off key is Hold, so
    // the value stays until the next beat. With on 1 and off 0 at row 16 the keys are 1 at 16 and
    // 0 at 17.
    return {{row, on, Linear}, {row + 1, off, Hold}};
}

// A key line written anew: "<track> <when> <value> [interpolation]".
std::string key_line_text(const std::string& track, const std::string& when, const std::string& value,
                          int32_t interpolation)
{
    std::string text = track + " " + when + " " + value;
    // Hold goes without a word because parse_line takes a missing word as Hold. The upper bound
    // keeps an unknown value from reading past the word table.
    if (interpolation > Hold && interpolation <= Quadratic) {
        text += std::string(" ") + INTERPOLATION_WORDS[interpolation];
    }
    return text;
}

} // namespace

// A line that opens with one of these three words is not a plain key line; parse_line tests for
// them before it takes the first word as a track.
constexpr const char* BEATS_WORD = "beats";
constexpr const char* BOOKMARK_WORD = "bookmark";
constexpr const char* FOLD_WORD = "fold";

// Whether a key line that starts with this name reads back as the same track. The three opening
// words would make it another kind of line, white space would split the name, and # would begin a
// comment.
bool ChoreographyText::writable_name(const std::string& name)
{
    return !name.empty() && name != BEATS_WORD && name != BOOKMARK_WORD && name != FOLD_WORD &&
        name.find_first_of(" \t\r\n#") == std::string::npos;
}

// One line of the output with the rows its keys cover, both ends included. render uses the rows to
// find the place for new keys; a beats line covers from its first on key to its last off key.
struct ChoreographyText::Rendered {
    std::string text;
    std::string track; // empty for comment and blank lines
    int32_t first_row = 0;
    int32_t last_row = 0;
};

// The keys of one track still to be placed, found by the row they came from in
// the text or, a key new to the text, by the row it is at.
class ChoreographyText::Pending {
public:
    // The origin is the row the key had in the text, which may differ from where it is now.
    // emplace keeps the first key of an origin; a second one with the same origin is not found by
    // row and comes out through left().
    void add(const TrackKey& key, std::optional<int32_t> origin)
    {
        const size_t index = keys_.size();
        keys_.push_back(key);
        taken_.push_back(false);
        if (origin) {
            by_origin_.emplace(*origin, index);
        } else {
            new_by_row_.emplace(key.row, index);
        }
    }
    // The key that came from the text's row, or else a new key standing at it.
    std::optional<TrackKey> peek(int32_t origin) const
    {
        // Looks without taking, so render_beats can judge a whole beat before it decides how to
        // write it.
        const std::optional<size_t> index = find(origin);
        return index ? std::optional<TrackKey>(keys_[*index]) : std::nullopt;
    }
    std::optional<TrackKey> take(int32_t origin)
    {
        const std::optional<size_t> index = find(origin);
        if (!index) {
            return std::nullopt;
        }
        // Keys are marked and not erased, since both maps hold indices into keys_.
        taken_[*index] = true;
        return keys_[*index];
    }
    // The keys not taken, in row order.
    std::vector<TrackKey> left() const
    {
        std::vector<TrackKey> keys;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (!taken_[i]) {
                keys.push_back(keys_[i]);
            }
        }
        std::sort(keys.begin(), keys.end(), [](const TrackKey& a, const TrackKey& b) { return a.row < b.row; });
        return keys;
    }

private:
    // Origins are searched first: if the key of row 4 moved to 8 and a new key was put at 4, the
    // line of row 4 follows the moved key and the new key waits. A new key is found here only when
    // the text's own key of that row is gone or taken, and then it reuses that line.
    std::optional<size_t> find(int32_t origin) const
    {
        for (const auto* map : {&by_origin_, &new_by_row_}) {
            const auto found = map->find(origin);
            if (found != map->end() && !taken_[found->second]) {
                return found->second;
            }
        }
        return std::nullopt;
    }

    std::vector<TrackKey> keys_;
    std::vector<bool> taken_;
    std::map<int32_t, size_t> by_origin_;
    std::map<int32_t, size_t> new_by_row_;
};

// Every track's keys while the text is read, each with its line, sorted
// once at the end: lines in any order cost no more than a sort, and a key
// takes 20 bytes until then.
class ChoreographyText::Collected {
public:
    // Adds one key of the line; false, with the error, once the text makes
    // more than MAX_KEYS.
    bool add(const std::string& name, const TrackKey& key, int line, std::string& error)
    {
        // Checked before anything is stored, so the count cannot pass the limit, however long a
        // span a beats line gives.
        if (count_ == MAX_KEYS) {
            error = "the text makes more than " + std::to_string(MAX_KEYS) + " keys";
            return false;
        }
        ++count_;
        // The index is the track's place in both names_ and keys_, which grow together here. A
        // name seen before keeps its first index.
        const auto [found, added] = index_.try_emplace(name, keys_.size());
        if (added) {
            names_.push_back(name);
            keys_.emplace_back();
        }
        keys_[found->second].push_back({key, line});
        return true;
    }
    // The tracks in the order they first appeared, each sorted by row; a
    // second key at a row is a mistake of its later line, into errors.
    std::vector<ChoreographyTrack> tracks(std::vector<std::pair<int, std::string>>& errors)
    {
        std::vector<ChoreographyTrack> tracks;
        for (size_t t = 0; t < names_.size(); ++t) {
            // The sort is stable, so among keys at one row the one read first comes first and is
            // the one kept.
            std::vector<Entry>& keys = keys_[t];
            std::stable_sort(keys.begin(), keys.end(),
                             [](const Entry& a, const Entry& b) { return a.key.row < b.key.row; });
            ChoreographyTrack track{names_[t], {}};
            track.keys.reserve(keys.size());
            for (size_t k = 0; k < keys.size(); ++k) {
                // Compared with the entry before, even if that one was dropped: three keys at one
                // row make two errors and leave one key.
                if (k > 0 && keys[k].key.row == keys[k - 1].key.row) {
                    errors.emplace_back(std::max(keys[k].line, keys[k - 1].line),
                                        names_[t] + " already has a key at row " + std::to_string(keys[k].key.row));
                    continue;
                }
                track.keys.push_back(keys[k].key);
            }
            tracks.push_back(std::move(track));
        }
        return tracks;
    }

private:
    struct Entry {
        TrackKey key;
        int line;
    };
    size_t count_ = 0;
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::string> names_;
    std::vector<std::vector<Entry>> keys_;
};

ChoreographyText::ChoreographyText(const std::string& text)
{
    // Remembered because getline drops the line ends, and render must know whether to close the
    // last line. An empty text counts as ended, so lines added to it get a newline.
    ends_with_newline_ = text.empty() || text.back() == '\n';
    std::istringstream stream(text);
    std::string raw;
    Collected keys;
    std::vector<std::pair<int, std::string>> errors;
    for (int number = 1; std::getline(stream, raw); ++number) {
        Line line;
        line.text = raw;
        const std::string error = parse_line(line, number, keys);
        if (!error.empty()) {
            // A line that cannot be read becomes Verbatim, so render gives it back untouched and
            // the user's text is not lost.
            errors.emplace_back(number, error);
            line.kind = Line::Verbatim;
        }
        lines_.push_back(std::move(line));
    }
    // Doubled rows show only once all lines are in, so these errors come after the others and the
    // sort below brings them into line order. It is stable, so errors of the same line keep their
    // order.
    tracks_ = keys.tracks(errors);
    std::stable_sort(errors.begin(), errors.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, error] : errors) {
        errors_.push_back(std::to_string(number) + ": " + error);
    }
}

// Fills the line and returns the error, or an empty text when there is none. Keys go to the
// Collected, while bookmarks and folds go straight into their sets. The caller relies on the
// returned text alone to decide whether the line is good.
std::string ChoreographyText::parse_line(Line& line, int number, Collected& keys)
{
    const std::string& raw = line.text;
    // The comment starts at the first #, wherever it stands, so no word can hold one.
    const size_t comment = raw.find('#');
    const std::string body = raw.substr(0, comment);
    // A carriage return counts as blank here, so in a text with CRLF line ends it lands in
    // trailing and is written back with the line.
    const size_t first = body.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = body.find_last_not_of(" \t\r");
    line.indent = body.substr(0, first);
    // Taken from raw and not from body: the blanks before a comment and the comment itself stay
    // with the line when its words are rewritten.
    line.trailing = raw.substr(last + 1);
    std::istringstream words(body);
    for (std::string word; words >> word;) {
        line.words.push_back(word);
    }
    // White space the words part at but the indent does not know (a form feed) is still blank.
    if (line.words.empty()) {
        return {};
    }
    const std::vector<std::string>& w = line.words;
    std::string error;
    if (w[0] == BOOKMARK_WORD) {
        if (w.size() != 2 || !parse_when(w[1], line.key.row)) {
            return "expected bookmark <when>";
        }
        if (std::string beyond = beyond_last_row(w[1], line.key.row); !beyond.empty()) {
            return beyond;
        }
        line.kind = Line::Bookmark;
        line.track = BOOKMARK_WORD;
        bookmarks_.insert(line.key.row);
        return {};
    }
    if (w[0] == FOLD_WORD) {
        if (w.size() != 2) {
            return "expected fold <group>";
        }
        line.kind = Line::Fold;
        line.track = w[1];
        folds_.insert(w[1]);
        return {};
    }
    if (w[0] == BEATS_WORD) {
        if (w.size() != 6) {
            return "expected beats <track> <from> <to> <on-beat value> <off-beat value>";
        }
        // The end is exclusive, and an empty or backward span is refused. render_beats depends on
        // this, as it reads the first and last beat of the span.
        if (!parse_when(w[2], line.from) || !parse_when(w[3], line.to) || line.to <= line.from) {
            return "'" + w[2] + " " + w[3] + "' is not a span of rows";
        }
        for (const auto& [word, row] : {std::pair{w[2], line.from}, std::pair{w[3], line.to}}) {
            if (std::string beyond = beyond_last_row(word, row); !beyond.empty()) {
                return beyond;
            }
        }
        if (!parse_value(w[4], line.on) || !parse_value(w[5], line.off)) {
            return "'" + w[4] + " " + w[5] + "' are not two numbers";
        }
        line.kind = Line::Beats;
        line.track = w[1];
        // Each beat: the value jumps to <on> and falls linearly to <off> within
        // the beat's first row, then holds, a pulse on every beat.
        for (int32_t row = line.from; row < line.to; row += ROWS_PER_BEAT) {
            const auto [on, off] = beat_keys(row, line.on, line.off);
            // Stops at the first key over the limit, so a huge span does not go on running.
            if (!keys.add(line.track, on, number, error) || !keys.add(line.track, off, number, error)) {
                return error;
            }
        }
        return {};
    }
    if (w.size() < 3 || w.size() > 4) {
        return "expected <track> <when> <value> [interpolation]";
    }
    TrackKey key{0, 0.0f, Hold};
    if (!parse_when(w[1], key.row)) {
        return "'" + w[1] + "' is neither a row nor bar:beat";
    }
    if (std::string beyond = beyond_last_row(w[1], key.row); !beyond.empty()) {
        return beyond;
    }
    if (!parse_value(w[2], key.value)) {
        return "'" + w[2] + "' is not a number";
    }
    // Stays Hold when the fourth word is missing.
    Interpolation interpolation = Hold;
    if (w.size() == 4 && !parse_interpolation(w[3], interpolation)) {
        return "'" + w[3] + "' is not hold, linear, smoothstep or quadratic";
    }
    key.interpolation = interpolation;
    line.kind = Line::Key;
    line.track = w[0];
    line.key = key;
    // The result can be ignored: add sets error when it refuses the key, and the error is returned
    // next.
    keys.add(line.track, key, number, error);
    return error;
}

// Writes a beats line back from the keys its beats now have. It stays one line if all beats moved
// alike; otherwise it is split around the changed beats. The keys used are taken from the Pending,
// and keys the line did not make are left for render to insert.
void ChoreographyText::render_beats(const Line& line, Pending& keys, std::vector<Rendered>& out) const
{
    // The rows of the span's beats, as the text has them.
    std::vector<int32_t> beats;
    // Counted in 64 bits so that the step past the last beat cannot overflow.
    for (int64_t row = line.from; row < line.to; row += ROWS_PER_BEAT) {
        beats.push_back(static_cast<int32_t>(row));
    }
    // How far each beat's two keys moved together, unchanged; nothing when they did not.
    const auto moved = [&](int32_t row) -> std::optional<int32_t> {
        // The on key sets the distance and the off key must have moved just as far. If 16 and 17
        // became 20 and 21, the beat moved by 4; if only 16 moved, or a value changed, the beat
        // counts as edited.
        const auto [on, off] = beat_keys(row, line.on, line.off);
        const auto now_on = keys.peek(on.row);
        const auto now_off = keys.peek(off.row);
        if (!now_on || !now_off) {
            return std::nullopt;
        }
        const int32_t by = now_on->row - on.row;
        const auto same_but_row = [by](TrackKey now, TrackKey made) {
            made.row += by;
            return same_key(now, made);
        };
        if (!same_but_row(*now_on, on) || !same_but_row(*now_off, off)) {
            return std::nullopt;
        }
        return by;
    };
    const auto take_beat = [&](int32_t row) {
        keys.take(row);
        keys.take(row + 1);
    };
    const std::vector<std::string>& w = line.words;
    // One part of the span whose beats all moved by the same rows: a beats
    // line, the text's own while it did not move, its ends moved if it did.
    const auto span_text = [&](size_t first, size_t end, int32_t by) {
        // beats[end] is the first beat after the part, which fits the exclusive end. The last part
        // uses the line's own end, which need not be a whole number of beats after its start.
        const int32_t from = beats[first];
        const int32_t to = end == beats.size() ? line.to : beats[end];
        // An end that did not move keeps the word from the text; others are written anew, in
        // bar:beat only if the text wrote that end so and the row falls on a beat.
        const std::string from_text = by == 0 && first == 0 ? w[2] : when_text(from + by, is_bar_beat(w[2]));
        const std::string to_text = by == 0 && end == beats.size() ? w[3] : when_text(to + by, is_bar_beat(w[3]));
        return "beats " + w[1] + " " + from_text + " " + to_text + " " + w[4] + " " + w[5];
    };
    std::vector<std::optional<int32_t>> moves;
    for (const int32_t row : beats) {
        moves.push_back(moved(row));
    }
    // front() is valid because a parsed span has at least one beat. An edited beat has no
    // distance, so it fails this test.
    if (moves.front() && std::all_of(moves.begin(), moves.end(), [&](const auto& m) { return m == moves.front(); })) {
        std::for_each(beats.begin(), beats.end(), take_beat);
        const int32_t by = *moves.front();
        out.push_back({by == 0 ? line.text : line.indent + span_text(0, beats.size(), by) + line.trailing, line.track,
                       beats.front() + by, beats.back() + 1 + by});
        return;
    }
    // An edit inside the span: the parts that stayed whole (each moved as one)
    // stay beats lines, the edited beats become key lines.
    bool first_piece = true;
    // Each piece gets the indent, but only the first gets the trailing comment, so the comment is
    // not repeated.
    const auto piece = [&](const std::string& text, int32_t first, int32_t last) {
        out.push_back({line.indent + text + (first_piece ? line.trailing : ""), line.track, first, last});
        first_piece = false;
    };
    // Walks the beats in runs of equal distance. With five beats and a new value on the third, the
    // output is a beats line for the first two, two key lines, and a beats line for the last two.
    for (size_t b = 0; b < beats.size();) {
        if (moves[b]) {
            const size_t start = b;
            const int32_t by = *moves[b];
            for (; b < beats.size() && moves[b] == by; ++b) {
                take_beat(beats[b]);
            }
            piece(span_text(start, b, by), beats[start] + by, beats[b - 1] + 1 + by);
            continue;
        }
        const auto [on, off] = beat_keys(beats[b], line.on, line.off);
        const TrackKey made[] = {on, off};
        for (size_t k = 0; k < 2; ++k) {
            // A key that was deleted is not found and gets no line, so a beat can shrink to one
            // key line or to none.
            if (const auto key = keys.take(made[k].row)) {
                // An unchanged value keeps the beats line's own text for it.
                const std::string value = std::bit_cast<uint32_t>(key->value) == std::bit_cast<uint32_t>(made[k].value)
                    ? w[4 + k]
                    : value_text(key->value);
                piece(key_line_text(line.track, when_text(key->row, true), value, key->interpolation), key->row,
                      key->row);
            }
        }
        ++b;
    }
}

// The two shorter forms pass the bookmarks and folds as they were read, so those lines stay as
// they are.
std::string ChoreographyText::render(const std::vector<ChoreographyTrack>& tracks) const
{
    return render(tracks, bookmarks_, folds_);
}

std::string ChoreographyText::render(const std::vector<ChoreographyTrack>& tracks,
                                     const std::set<int32_t>& bookmarks) const
{
    return render(tracks, bookmarks, folds_);
}

std::string ChoreographyText::render(const std::vector<ChoreographyTrack>& tracks, const std::set<int32_t>& bookmarks,
                                     const std::set<std::string>& folds) const
{
    std::set<std::string> new_folds = folds;
    // Bookmarks are placed as the keys of a track of their own.
    std::map<std::string, Pending> pending;
    for (const ChoreographyTrack& track : tracks) {
        Pending& keys = pending[track.name];
        for (size_t k = 0; k < track.keys.size(); ++k) {
            keys.add(track.keys[k],
                     track.origins.empty() ? std::optional<int32_t>(track.keys[k].row) : track.origins[k]);
        }
    }
    Pending& marks = pending[BOOKMARK_WORD];
    for (const int32_t row : bookmarks) {
        marks.add({row, 0.0f, Hold}, row);
    }
    std::vector<Rendered> out;
    for (const Line& line : lines_) {
        if (line.kind == Line::Verbatim) {
            out.push_back({line.text, {}, 0, 0});
            continue;
        }
        // A fold or bookmark that stays keeps every line that sets it, one
        // written twice too: the text is the author's.
        if (line.kind == Line::Fold) {
            if (folds.contains(line.track)) {
                new_folds.erase(line.track);
                out.push_back({line.text, {}, 0, 0});
            }
            continue;
        }
        Pending& keys = pending[line.track];
        if (line.kind == Line::Bookmark) {
            if (bookmarks.contains(line.key.row)) {
                keys.take(line.key.row);
                out.push_back({line.text, line.track, line.key.row, line.key.row});
            }
            continue;
        }
        if (line.kind == Line::Beats) {
            render_beats(line, keys, out);
            continue;
        }
        const auto key = keys.take(line.key.row);
        if (!key) {
            continue; // removed
        }
        if (same_key(*key, line.key)) {
            out.push_back({line.text, line.track, key->row, key->row});
            continue;
        }
        // Only what changed is written anew: a moved key's row (bar:beat only
        // while it falls on a beat), a changed value, a changed interpolation.
        const std::vector<std::string>& w = line.words;
        const bool same_value = std::bit_cast<uint32_t>(key->value) == std::bit_cast<uint32_t>(line.key.value);
        const std::string when = key->row == line.key.row ? w[1] : when_text(key->row, is_bar_beat(w[1]));
        std::string text = line.indent + w[0] + " " + when + " " + (same_value ? w[2] : value_text(key->value));
        if (key->interpolation == line.key.interpolation && w.size() == 4) {
            text += " " + w[3];
        } else if (key->interpolation > Hold && key->interpolation <= Quadratic) {
            text += std::string(" ") + INTERPOLATION_WORDS[key->interpolation];
        }
        out.push_back({text + line.trailing, line.track, key->row, key->row});
    }

    // New keys: after the line of the key before them in their track, else
    // before its first line, else (a new track) at the end. Bookmarks last.
    std::vector<std::string> order;
    for (const ChoreographyTrack& track : tracks) {
        order.push_back(track.name);
    }
    order.push_back(BOOKMARK_WORD);
    for (const std::string& name : order) {
        for (const TrackKey& key : pending[name].left()) {
            const Rendered line{name == BOOKMARK_WORD ? std::string(BOOKMARK_WORD) + " " + when_text(key.row, true)
                                                      : key_line_text(name, when_text(key.row, true),
                                                                      value_text(key.value), key.interpolation),
                                name, key.row, key.row};
            std::optional<size_t> before;
            std::optional<size_t> earliest;
            for (size_t i = 0; i < out.size(); ++i) {
                if (out[i].track != name) {
                    continue;
                }
                if (out[i].last_row < key.row && (!before || out[i].last_row > out[*before].last_row)) {
                    before = i;
                }
                if (!earliest || out[i].first_row < out[*earliest].first_row) {
                    earliest = i;
                }
            }
            if (before) {
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(*before + 1), line);
            } else if (earliest) {
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(*earliest), line);
            } else {
                if (!out.empty() && !out.back().text.empty()) {
                    out.push_back({});
                }
                out.push_back(line);
            }
        }
    }

    for (const std::string& group : new_folds) {
        if (!out.empty() && !out.back().text.empty() && !out.back().text.starts_with(FOLD_WORD)) {
            out.push_back({});
        }
        out.push_back({std::string(FOLD_WORD) + " " + group, {}, 0, 0});
    }

    std::string text;
    for (size_t i = 0; i < out.size(); ++i) {
        text += out[i].text;
        if (i + 1 < out.size() || ends_with_newline_) {
            text += '\n';
        }
    }
    return text;
}

// Follows the same rules as the text itself, so a place typed elsewhere is accepted exactly when a
// key line would accept it.
std::optional<int32_t> row_of_when(const std::string& when)
{
    int32_t row = 0;
    if (!parse_when(when, row) || !beyond_last_row(when, row).empty()) {
        return std::nullopt;
    }
    return row;
}

// The line render would write for a new key: bar:beat where the row falls on a beat, and no word
// for Hold.
std::string key_line(const std::string& track, const TrackKey& key)
{
    return key_line_text(track, when_text(key.row, true), value_text(key.value), key.interpolation);
}

// Counts the digits after the point in the shortest text, at most four: 3 gives 0, 0.25 gives 2
// and 0.123456 gives 4. Text with an exponent, such as 1e-07, has no digits to count this way and
// gives 4.
int written_decimals(float value)
{
    constexpr int MOST = 4;
    const std::string text = value_text(value);
    if (text.find('e') != std::string::npos) {
        return MOST;
    }
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : std::min(MOST, static_cast<int>(text.size() - point - 1));
}

std::vector<GeneratedFile> track_files(const std::vector<ChoreographyTrack>& tracks, const char* base)
{
    std::vector<GeneratedFile> files;
    for (const ChoreographyTrack& track : tracks) {
        // A view for the encoder, which only reads.
        const SyncTrack view{const_cast<char*>(track.name.c_str()), const_cast<TrackKey*>(track.keys.data()),
                             static_cast<int32_t>(track.keys.size())};
        GeneratedFile file{track_file_name(base, track.name.c_str()), {}};
        // The encoder gets only a pointer, so the buffer must have its full size before the call.
        file.bytes.resize(track_file_size(&view));
        encode_track_file(&view, file.bytes.data());
        files.push_back(std::move(file));
    }
    return files;
}
