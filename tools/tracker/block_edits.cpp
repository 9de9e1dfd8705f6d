// The editor's block edits: the columns an edit applies to, bias and scale,
// inserting and deleting rows, deleting, copying and pasting keys. Each is
// one undo step; a marked block stays marked after it, so the same key
// repeats it on the same columns.
#include "editor.h"

#include "cell_text.h"
#include "pasted_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

// First and last column, both included: the marked block's, or the cursor's column twice when
// nothing is marked.
std::pair<size_t, size_t> Editor::edited_columns() const
{
    if (const auto block = marked()) {
        return {block->first_column, block->last_column};
    }
    return {cursor_column_, cursor_column_};
}

// Gathers the edits without applying them, so the caller commits all or none. An empty result
// means message_ already says why, and callers just return. change is called column by column, in
// order, which step_values() relies on.
EditStep Editor::value_edits(const std::function<float(size_t column, float value)>& change)
{
    const auto block = marked();
    EditStep step;
    for (size_t c = edited_columns().first; c <= edited_columns().second; ++c) {
        const SyncTrack* t = document_.track(c);
        for (int32_t i = 0; i < t->key_count; ++i) {
            TrackKey changed = t->keys[i];
            // With a block the key must lie inside it; without one only the key exactly on the
            // cursor's row counts.
            if (block ? !block->contains(c, changed.row) : changed.row != cursor_row_) {
                continue;
            }
            changed.value = change(c, changed.value);
            // Scaling a large value can overflow to infinity. Returning an empty step also drops
            // the edits gathered from earlier keys and columns.
            if (!std::isfinite(changed.value)) {
                message_ = "the value at row " + std::to_string(changed.row) + " of " + t->name +
                    " would not be a finite number: nothing changed";
                return {};
            }
            step.push_back(edit_of(c, changed.row, changed));
        }
    }
    if (step.empty()) {
        message_ = block ? "no key in the marked block" : "no key at the cursor";
    }
    return step;
}

void Editor::adjust_values(Prompt prompt, float number)
{
    if (on_folded_group()) {
        return;
    }
    EditStep step =
        value_edits([&](size_t, float value) { return prompt == Prompt::Bias ? value + number : value * number; });
    if (step.empty()) {
        return;
    }
    // Counted before the step is moved into commit().
    const size_t count = step.size();
    commit(std::move(step));
    message_ = (prompt == Prompt::Bias ? "added " + format_value(number) + " to "
                                       : "multiplied by " + format_value(number) + ": ") +
        std::to_string(count) + (count == 1 ? " key" : " keys");
}

// Moves the keys from the cursor's row downwards by one row, in each edited column. A marked block
// decides only the columns; its rows play no part here.
void Editor::shift_rows(bool insert)
{
    if (!has_columns() || on_folded_group()) {
        return;
    }
    EditStep step;
    for (size_t c = edited_columns().first; c <= edited_columns().second; ++c) {
        const SyncTrack* t = document_.track(c);
        // Each row's key before and after, with the text's row each came from,
        // so the step replays either way and a moved key keeps its line.
        std::map<int32_t, KeyEdit> rows;
        // Finds or makes the edit for a row, so that a key leaving a row and another arriving
        // there share one entry. Inserting at row 4 with keys A on 4 and B on 5 gives row 4: A to
        // nothing, row 5: A replaced... in full, B to A, and row 6: nothing to B.
        const auto at = [&](int32_t row) -> KeyEdit& {
            KeyEdit& edit = rows[row];
            edit.track = t->name;
            edit.row = row;
            return edit;
        };
        for (int32_t i = 0; i < t->key_count; ++i) {
            TrackKey key = t->keys[i];
            if (key.row < cursor_row_) {
                continue;
            }
            // Row INT32_MAX has no row after it, and adding one would overflow. Returning before
            // commit() leaves the other columns unmoved too.
            if (insert && key.row == INT32_MAX) {
                message_ = "the key on the last row of " + std::string(t->name) + " cannot move down";
                return;
            }
            const std::optional<int32_t> origin = document_.origin_at(c, key.row);
            at(key.row).before = key;
            at(key.row).origin_before = origin;
            // Its after stays empty unless the key of the next row moves up into this row later in
            // the loop.
            if (!insert && key.row == cursor_row_) {
                continue; // deleted with its row
            }
            key.row += insert ? 1 : -1;
            at(key.row).after = key;
            at(key.row).origin_after = origin;
        }
        for (auto& [row, edit] : rows) {
            step.push_back(std::move(edit));
        }
    }
    if (step.empty()) {
        message_ = insert ? "no key at or below the cursor to move" : "no key on or below the cursor's row";
        return;
    }
    commit(std::move(step));
    message_ = insert ? "inserted a row" : "deleted a row";
}

void Editor::delete_keys()
{
    if (!has_columns() || on_folded_group()) {
        return;
    }
    // Without a mark the cursor's cell serves as a block of one column and one row. This is a
    // copy, so clearing the mark below does not touch it.
    const Block block = marked().value_or(Block{cursor_column_, cursor_column_, cursor_row_, cursor_row_});
    EditStep step;
    for (size_t c = block.first_column; c <= block.last_column; ++c) {
        const SyncTrack* t = document_.track(c);
        for (int32_t i = 0; i < t->key_count; ++i) {
            if (block.contains(c, t->keys[i].row)) {
                step.push_back(edit_of(c, t->keys[i].row, std::nullopt));
            }
        }
    }
    clear_mark();
    commit(std::move(step));
}

// Fills two clipboards from the same keys: clipboard_, with relative rows, for paste_block(), and
// copied_text_, with the rows of the track, for take_copied_text().
void Editor::copy_block()
{
    const auto block = marked();
    if (!block) {
        message_ = "mark a block with v first";
        return;
    }
    clipboard_.rows = block->rows();
    clipboard_.columns.clear();
    for (size_t c = block->first_column; c <= block->last_column; ++c) {
        std::vector<TrackKey> keys;
        const SyncTrack* t = document_.track(c);
        for (int32_t i = 0; i < t->key_count; ++i) {
            if (block->contains(c, t->keys[i].row)) {
                TrackKey key = t->keys[i];
                // In a block starting at row 8, a key on row 10 is kept as row 2, so paste_block()
                // need only add the cursor's row.
                key.row -= block->first_row;
                keys.push_back(key);
            }
        }
        // A column without keys still gets its empty list, which keeps the later columns in their
        // places and clears the rows under it when pasted.
        clipboard_.columns.push_back(std::move(keys));
    }
    // The same keys as the choreography writes them, a line a key in the
    // order of their rows, for the system's clipboard.
    std::vector<std::pair<int32_t, std::string>> lines;
    for (size_t c = block->first_column; c <= block->last_column; ++c) {
        const SyncTrack* t = document_.track(c);
        for (const TrackKey& key : clipboard_.columns[c - block->first_column]) {
            lines.emplace_back(key.row, key_line(t->name, TrackKey{key.row + block->first_row, key.value,
                                                                   key.interpolation}));
        }
    }
    // The sort is stable, so keys on the same row stay in the order of their columns.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& line : lines) {
        text += line.second + "\n";
    }
    copied_text_ = std::move(text);
    clear_mark();
    message_ = "copied " + std::to_string(clipboard_.columns.size()) + " tracks x " + std::to_string(clipboard_.rows) +
        " rows";
}

// Gives the text out once: the exchange leaves nothing behind, so a second call before another
// copy returns nullopt.
std::optional<std::string> Editor::take_copied_text()
{
    return std::exchange(copied_text_, std::nullopt);
}

// Writes keys read from text. Unlike paste_block() it makes edits only for the rows the text
// names, so keys on the rows between them stay.
void Editor::paste_text(const std::string& text)
{
    const PastedKeys pasted = read_pasted_keys(text, cursor_row_);
    if (!pasted.error.empty()) {
        message_ = "not pasted: " + pasted.error;
        return;
    }
    EditStep step;
    size_t keys = 0;
    for (const ChoreographyTrack& track : pasted.tracks) {
        // Tracks are found by name, so the cursor's column does not matter here, only its row. A
        // negative column ends the paste before anything is committed.
        const int column = document_.column_for(track.name);
        if (column < 0) {
            message_ = "not pasted: out of memory for track " + track.name;
            return;
        }
        for (const TrackKey& key : track.keys) {
            step.push_back(edit_of(static_cast<size_t>(column), key.row, key));
        }
        keys += track.keys.size();
    }
    commit(std::move(step));
    message_ = "pasted " + std::to_string(keys) + (keys == 1 ? " key" : " keys") + " on " +
        std::to_string(pasted.tracks.size()) + (pasted.tracks.size() == 1 ? " track" : " tracks") + " from row " +
        std::to_string(cursor_row_);
}

// One unit of the last decimal in the column's most finely written value, and never coarser than
// 0.1: if the longest has two decimals the step is 0.01.
float Editor::value_step(size_t column) const
{
    const SyncTrack* t = document_.track(column);
    int decimals = 1;
    for (int32_t i = 0; i < t->key_count; ++i) {
        decimals = std::max(decimals, written_decimals(t->keys[i].value));
    }
    return static_cast<float>(std::pow(10.0, -decimals));
}

void Editor::step_values(int steps, char key)
{
    if (!has_columns() || on_folded_group()) {
        return;
    }
    // Kept to the column's decimals, so a hundred steps of 0.01 land on a value written as short.
    size_t sized = SIZE_MAX;
    double size = 0.0;
    EditStep step = value_edits([&](size_t column, float value) {
        if (column != sized) { // once a column: the columns come in turn
            sized = column;
            size = value_step(column);
        }
        // Counts in whole steps and then scales back: 0.25 with a size of 0.01 is step 25, three
        // steps up make 28, and the result is 0.28. Adding the size again and again would gather
        // rounding errors instead.
        return static_cast<float>(std::round(value / size + steps) * size);
    });
    if (step.empty()) {
        return;
    }
    const size_t count = step.size();
    // The second argument tells commit() whether step_run_ still holds this same key; it has to be
    // read before the next line overwrites it.
    commit(std::move(step), step_run_ == key);
    step_run_ = key;
    message_ = std::string(steps > 0 ? "up " : "down ") + std::to_string(std::abs(steps)) +
        (std::abs(steps) == 1 ? " step: " : " steps: ") + std::to_string(count) + (count == 1 ? " key" : " keys");
}

// Lays the copied columns down with their top left corner at the cursor. Deletions are gathered
// first, then each pasted key either turns the deletion on its row into a replacement or adds an
// edit of its own.
void Editor::paste_block()
{
    if (clipboard_.columns.empty()) {
        message_ = "nothing copied yet: mark a block with v and copy it with y";
        return;
    }
    // The pasted block replaces every key under it; columns past the last are cut off.
    EditStep step;
    for (size_t c = 0; c < clipboard_.columns.size() && cursor_column_ + c < document_.columns().size(); ++c) {
        const size_t column = cursor_column_ + c;
        const SyncTrack* t = document_.track(column);
        // Worked out in 64 bits because the sum can pass INT32_MAX near the last row. With the
        // cursor on row 20 and four copied rows it is 23, so rows 20 to 23 are cleared.
        const int64_t last = static_cast<int64_t>(cursor_row_) + clipboard_.rows - 1;
        for (int32_t i = 0; i < t->key_count; ++i) {
            if (t->keys[i].row >= cursor_row_ && t->keys[i].row <= last) {
                step.push_back(edit_of(column, t->keys[i].row, std::nullopt));
            }
        }
        for (TrackKey key : clipboard_.columns[c]) {
            key.row += cursor_row_;
            // The step holds edits of the earlier columns as well, so the track's name must match
            // along with the row. Two edits for one cell would otherwise end up in the same step.
            auto same_row = std::find_if(step.begin(), step.end(),
                                         [&](const KeyEdit& e) { return e.track == t->name && e.row == key.row; });
            if (same_row != step.end()) {
                // Pasted over a key: it takes that key's line.
                same_row->after = key;
                same_row->origin_after = same_row->origin_before;
            } else {
                // No key stood here, so both the old key and the old line are empty, and the new
                // key has no line in the text yet.
                step.push_back(KeyEdit{t->name, key.row, std::nullopt, key, std::nullopt, std::nullopt});
            }
        }
    }
    commit(std::move(step));
}
