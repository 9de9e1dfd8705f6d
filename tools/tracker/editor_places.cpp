// The editor's ways about the grid beyond the arrows: going to a place,
// finding a track by part of its name, and folding groups of tracks into
// one column. Folding is a view: it changes no key, and the document keeps
// it as it keeps bookmarks.
#include "editor.h"

#include "cell_text.h"
#include "demo_content.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace {

// The text is taken by value, so the caller's string keeps its case and only the copy changes.
std::string lower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// Only the last separator counts, so groups do not nest: "cam.pos.x" belongs to "cam.pos", not to
// "cam". Both separators give the same group, so "cam.x" and "cam:y" fold together.
std::string Editor::group_of(const std::string& track)
{
    const size_t last = track.find_last_of(".:");
    // A separator in first place has no text before it, so ".x" is in no group, just like a name
    // without a separator.
    return last == std::string::npos || last == 0 ? std::string() : track.substr(0, last);
}

// Walks the tracks in document order and puts a folded group where its first track stands, even
// when its tracks are not side by side. With cam folded, the columns cam.x, light, cam.y give two
// entries: {0, "cam", 2} and {1, "", 1}.
std::vector<Editor::ShownColumn> Editor::shown_columns() const
{
    const std::set<std::string>& folds = document_.folds();
    const std::vector<Column>& columns = document_.columns();
    std::vector<ShownColumn> shown;
    shown.reserve(columns.size());
    std::unordered_map<std::string, size_t> group_at;
    for (size_t c = 0; c < columns.size(); ++c) {
        // With nothing folded, each track stands for itself, so no name is taken apart.
        std::string group = folds.empty() ? std::string() : group_of(columns[c].track->name);
        if (group.empty() || !folds.contains(group)) {
            shown.push_back({c, {}, 1});
            continue;
        }
        // The size is read before the push below, so it is the index the group's entry is about to
        // get. A later track of the group adds nothing to the map and finds that index instead.
        const auto [at, added] = group_at.try_emplace(group, shown.size());
        if (added) {
            shown.push_back({c, std::move(group), 1});
        } else {
            ++shown[at->second].tracks;
        }
    }
    return shown;
}

// Expects a list made by shown_columns() from the current columns and folds. The result is an
// index into that list, not a document column, and it is 0 when there are no columns.
size_t Editor::shown_at_cursor(const std::vector<ShownColumn>& shown) const
{
    if (!has_columns()) {
        return 0;
    }
    const std::string group = group_of(document_.track(cursor_column_)->name);
    for (size_t i = 0; i < shown.size(); ++i) {
        // Only folded groups have a name in the list, so an unfolded track matches by its column
        // alone. The group test is for a cursor on a track other than the group's first, whose
        // column is not in the list.
        if (shown[i].column == cursor_column_ || (!shown[i].group.empty() && shown[i].group == group)) {
            return i;
        }
    }
    return 0;
}

// Steps through the shown columns rather than the document's, so a folded group is crossed in one
// press and entered at its first track.
void Editor::move_sideways(int direction)
{
    if (!has_columns()) {
        return;
    }
    const std::vector<ShownColumn> shown = shown_columns();
    const size_t at = shown_at_cursor(shown);
    // At the left edge the index stays 0, since an unsigned 0 - 1 would wrap round. The size() - 1
    // is at least 0 because a document with columns shows at least one.
    const size_t next = direction < 0 ? (at > 0 ? at - 1 : 0) : std::min(at + 1, shown.size() - 1);
    move_to(shown[next].column, cursor_row_);
}

bool Editor::on_folded_group()
{
    // A marked block names its own columns, so the question of which track is meant comes up only
    // without one.
    if (!has_columns() || marked()) {
        return false;
    }
    const std::string group = group_of(document_.track(cursor_column_)->name);
    if (group.empty() || !document_.folds().contains(group)) {
        return false;
    }
    message_ = group + " is folded: z unfolds it to edit its tracks";
    return true;
}

// Reads the place into a row held as a double, tells text that does not read apart from a row off
// the grid, and moves only for a row that passes both tests. A refused place leaves the cursor
// where it was.
void Editor::go_to(const std::string& place)
{
    const auto readable = [&] {
        // The length test keeps a lone "s" out of the seconds branch, as there would be no number
        // before it.
        if (place.size() > 1 && place.back() == 's') {
            double seconds = 0.0;
            const char* end = place.data() + place.size() - 1;
            const auto [stop, error] = std::from_chars(place.data(), end, seconds);
            // The number must fill everything before the "s", so "3x2s" is refused. from_chars
            // also reads "inf" and "nan", which the isfinite test turns away.
            if (error == std::errc() && stop == end && std::isfinite(seconds)) {
                return std::optional<double>(std::round(seconds * demo_content::ROWS_PER_SECOND));
            }
            return std::optional<double>();
        }
        // A row or bar:beat as the choreography reads them, and rows past its last as numbers still.
        if (const auto row = row_of_when(place)) {
            return std::optional<double>(*row);
        }
        // A row such as 99999999999 still reads here, so it gets the message about the grid's end
        // instead of "not a place". A number too large for 64 bits does not read.
        int64_t row = 0;
        const auto [stop, error] = std::from_chars(place.data(), place.data() + place.size(), row);
        return error == std::errc() && stop == place.data() + place.size() && !place.empty()
            ? std::optional<double>(static_cast<double>(row))
            : std::optional<double>();
    }();
    if (!readable) {
        message_ = "not a place: \"" + place + "\" (a row such as 128, bar:beat such as 17:1, or seconds such as 32s)";
        return;
    }
    // Compared as a double before the cast below, because converting a value outside int32_t's
    // range is undefined; "1e300s" reads as a finite number and stops here.
    if (*readable < 0.0 || *readable > MAX_ROW) {
        message_ = place + " is past the grid's end: rows go from 0 to " + std::to_string(MAX_ROW);
        return;
    }
    const auto row = static_cast<int32_t>(*readable);
    move_to(cursor_column_, row);
    // Beats count from 0 here and are shown from 1. With 8 rows a beat and 4 beats a bar, row 136
    // is beat 17, shown as 5:2 (17 / 4 + 1 and 17 % 4 + 1).
    const int32_t beat = row / rows_per_beat_;
    message_ = "row " + std::to_string(row) + ", " + std::to_string(beat / demo_content::BEATS_PER_BAR + 1) + ":" +
        std::to_string(beat % demo_content::BEATS_PER_BAR + 1) + ", " +
        format_value(row / static_cast<double>(demo_content::ROWS_PER_SECOND)) + " s";
}

void Editor::find_track(const std::string& text)
{
    if (!text.empty()) {
        // Kept as typed and before the search, so the messages quote the author's own spelling and
        // a text that found nothing can be tried again after tracks arrive.
        last_find_ = text;
    }
    if (last_find_.empty()) {
        message_ = "type part of a track's name after /";
        return;
    }
    if (!has_columns()) {
        message_ = "no tracks to find in";
        return;
    }
    const std::string wanted = lower(last_find_);
    const size_t count = document_.columns().size();
    // Starts one column right of the cursor and ends on the cursor's own. With 5 tracks and the
    // cursor on column 3, the order is 4, 0, 1, 2, 3, so a match at the last step means no other
    // track has the text.
    for (size_t step = 1; step <= count; ++step) {
        const size_t c = (cursor_column_ + step) % count;
        const std::string name = document_.track(c)->name;
        if (lower(name).find(wanted) == std::string::npos) {
            continue;
        }
        // A track inside a folded group is shown by unfolding it.
        const std::string group = group_of(name);
        if (!group.empty() && document_.folds().contains(group)) {
            // Unfolded before the move, so the found track has a column of its own when the cursor
            // gets there.
            document_.set_folded(group, false);
        }
        move_to(c, cursor_row_);
        message_ = "found " + name + (step == count ? " (the only one)" : "") + ": / Enter finds the next";
        return;
    }
    message_ = "no track has \"" + last_find_ + "\" in its name";
}

// For every group this is not a flip of each one: if any group is folded, all are unfolded, and
// only when none is folded are all of them folded.
void Editor::toggle_fold(bool every)
{
    if (!has_columns()) {
        return;
    }
    const std::string here = group_of(document_.track(cursor_column_)->name);
    if (!every) {
        // Returns before the mark is cleared, so a press that folds nothing leaves a marked block
        // as it was.
        if (here.empty()) {
            message_ = std::string(document_.track(cursor_column_)->name) +
                " is in no group: names such as cam.x and cam.y make the group cam";
            return;
        }
        const bool fold = !document_.folds().contains(here);
        document_.set_folded(here, fold);
        message_ = (fold ? "folded " : "unfolded ") + here;
    } else if (!document_.folds().empty()) {
        document_.set_folds({});
        message_ = "unfolded every group";
    } else {
        std::set<std::string> groups;
        for (const Column& column : document_.columns()) {
            if (std::string group = group_of(column.track->name); !group.empty()) {
                // The set keeps one entry for each name, so cam.x and cam.y count as one group in
                // the message.
                groups.insert(std::move(group));
            }
        }
        // The size is read before the set is moved into the document on the next line.
        message_ = "folded " + std::to_string(groups.size()) + (groups.size() == 1 ? " group" : " groups");
        document_.set_folds(std::move(groups));
    }
    // The cursor stays with its track, on its group's column when that is folded.
    if (!here.empty() && document_.folds().contains(here)) {
        for (const ShownColumn& shown : shown_columns()) {
            if (shown.group == here) {
                // The cursor takes the column that stands for the group: on cam.y in column 2,
                // with cam.x in column 0, it goes to 0. The row does not change.
                cursor_column_ = shown.column;
                break;
            }
        }
    }
    // The mark's corners are document columns, and folding changes which of those the grid shows,
    // so a block does not outlive a change of folds.
    clear_mark();
}
