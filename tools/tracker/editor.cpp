/*
 * Turns key presses, mouse actions and reports from the demo into changes of the document, and
 * keeps the demo showing the same keys and row. Typed values, interpolation changes and edits
 * taken back from recovery become a list of key edits that goes through commit(), which applies it
 * and puts it in the history; undo() and redo() replay such lists through the same apply(). Cursor
 * moves go mostly through move_to(), which seeks the demo only while paused, since a playing demo
 * leads the cursor instead. Prompts, confirmations and the recovery offer are states that a press
 * meets first, before its key binding is run.
 */
#include "editor.h"

#include "cell_text.h"
#include "demo_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <string_view>

namespace {

using demo_content::BEATS_PER_BAR;

// Hold → linear → smooth → ramp → hold; a number from a file that the editor does not know starts again at hold.
Interpolation next_interpolation(int32_t interpolation)
{
    // The last kind, Quadratic, wraps to Hold by the same test that catches unknown numbers, so
    // the cast below only ever yields a named kind.
    if (interpolation < Hold || interpolation >= Quadratic) {
        return Hold;
    }
    return static_cast<Interpolation>(interpolation + 1);
}

} // namespace

// The document is held by reference and must outlive the editor. Only its first message fits the
// status message, so the rest are counted: three messages show the first and "(and 2 more)".
Editor::Editor(Document& document, DemoChannel& demo, int32_t rows_per_beat)
    : document_(document), demo_(demo), rows_per_beat_(rows_per_beat)
{
    if (!document_.messages().empty()) {
        message_ = document_.messages().front();
        if (document_.messages().size() > 1) {
            message_ += " (and " + std::to_string(document_.messages().size() - 1) + " more)";
        }
    }
}

// The block spanned by the mark and the cursor, both ends included. Either may be the upper or
// left one, hence the min and max: a mark at column 3, row 40 with the cursor at column 1, row 8
// gives columns 1 to 3, rows 8 to 40.
std::optional<Block> Editor::marked() const
{
    if (!mark_) {
        return std::nullopt;
    }
    if (whole_columns_) {
        return Block{std::min(mark_->first, cursor_column_), std::max(mark_->first, cursor_column_), 0, MAX_ROW};
    }
    return Block{std::min(mark_->first, cursor_column_), std::max(mark_->first, cursor_column_),
                 std::min(mark_->second, cursor_row_), std::max(mark_->second, cursor_row_)};
}

// Both fields go together: a whole_columns_ left set would make the next dragged block span every
// row.
void Editor::clear_mark()
{
    mark_.reset();
    whole_columns_ = false;
}

void Editor::mouse(const MouseAction& action)
{
    // Any mouse action ends a run of step keys, just as a different key does in press().
    step_run_ = 0;
    if (offered_) {
        return;
    }
    // A click while the help is shown only closes it. Leaving here without columns also keeps the
    // size() - 1 below from wrapping around.
    if (!has_columns() || help_shown_) {
        help_shown_ = false;
        return;
    }
    const size_t column = std::min(action.column, document_.columns().size() - 1);
    switch (action.kind) {
    case MouseAction::Press:
        clear_mark();
        pressed_ = std::pair{column, action.row};
        move_to(column, action.row);
        break;
    case MouseAction::Drag:
        // The mark starts at the pressed cell on the first drag, so a plain click marks nothing.
        // After a Header action the mark already exists, and dragging widens the run of whole
        // columns.
        if (!mark_ && pressed_) {
            mark_ = pressed_;
        }
        move_to(column, action.row);
        break;
    case MouseAction::WheelUp:
        move_to(cursor_column_, cursor_row_ - WHEEL_ROWS);
        break;
    case MouseAction::WheelDown:
        move_to(cursor_column_, cursor_row_ + WHEEL_ROWS);
        break;
    case MouseAction::Header:
        pressed_.reset();
        mark_ = std::pair{column, cursor_row_};
        whole_columns_ = true;
        move_to(column, cursor_row_);
        break;
    }
}

// Keeps a pointer to the recovery, which must therefore live until the offer is answered. Until
// then press() hands every key to press_in_offer() and mouse() does nothing.
void Editor::offer_kept_edits(Recovery& recovery)
{
    if (recovery.offer()) {
        offered_ = &recovery;
        message_ = recovery.describe();
    }
}

// Answers the offer with r or x; q or Ctrl-C returns false, which ends the editor with the offer
// neither taken nor thrown away. Any other key repeats the question.
bool Editor::press_in_offer(KeyPress key)
{
    const char c = key.kind == KeyPress::Char ? key.ch : 0;
    if (c == 'r') {
        // Read before take_back(), so the count does not depend on what the offer holds
        // afterwards.
        const size_t keys = offered_->offer()->keys;
        Recovery::TakeBack back = offered_->take_back();
        // All the kept keys go in as one step, so a single undo reverts them together.
        commit(std::move(back.edits));
        if (back.bookmarks) {
            document_.set_bookmarks(std::move(*back.bookmarks));
        }
        offered_ = nullptr;
        message_ = "took back " + std::to_string(keys) + (keys == 1 ? " key" : " keys") +
            " kept from before: Ctrl-S saves them, u undoes that";
        return true;
    }
    if (c == 'x') {
        offered_->throw_away();
        offered_ = nullptr;
        message_ = "threw the kept edits away";
        return true;
    }
    if (c == 'q' || key.kind == KeyPress::CtrlC) {
        return false;
    }
    message_ = offered_->describe();
    return true;
}

// Returns false when the editor is to end. The order of the checks matters: the offer, the help
// and the quit question each swallow the key, so it cannot also run a binding.
bool Editor::press(KeyPress key)
{
    if (offered_) {
        return press_in_offer(key);
    }
    if (help_shown_) {
        help_shown_ = false;
        return true;
    }
    if (confirming_quit_) {
        confirming_quit_ = false;
        if (key.kind == KeyPress::Char && key.ch == 'y') {
            return false;
        }
        message_ = "not quitting";
        return true;
    }
    // A confirmation holds only for the very next key: anything but a second e, or below a second
    // Ctrl-S, withdraws it.
    if (key.kind != KeyPress::Char || key.ch != 'e') {
        confirming_demo_save_ = false;
    }
    if (key.kind != KeyPress::CtrlS) {
        confirming_save_ = false;
    }
    // step_run_ survives only while the same one of these four keys is repeated; switching from <
    // to > starts afresh.
    const bool step_key = key.kind == KeyPress::Char && std::string_view("<>{}").find(key.ch) != std::string_view::npos;
    if (!step_key || key.ch != step_run_) {
        step_run_ = 0;
    }
    // A place or a name takes every character typed.
    const bool text_prompt = prompt_ == Prompt::Goto || prompt_ == Prompt::Find;
    if (text_prompt && key.kind == KeyPress::Char) {
        typing_ += key.ch;
        return true;
    }
    const KeyBinding* binding = binding_of(key);
    // In a number prompt, a binding marked while_typing runs at once and leaves the typed text
    // alone. Other keys go to the prompt first, and one it does not take falls through to its
    // binding. The Goto and Find prompts ignore while_typing.
    if (prompt_ && !(binding && binding->while_typing && !text_prompt) && press_in_prompt(key)) {
        return true;
    }
    return binding ? binding->action(*this, key) : true;
}

bool Editor::press_in_prompt(KeyPress key)
{
    switch (key.kind) {
    case KeyPress::Enter:
        finish_prompt();
        return true;
    case KeyPress::Backspace:
        if (typing_.empty()) {
            prompt_.reset();
        } else {
            typing_.pop_back();
            // A value prompt closes as its last digit is deleted, while the others stay open empty
            // and need one more Backspace.
            if (typing_.empty() && prompt_ == Prompt::Value) {
                prompt_.reset();
            }
        }
        return true;
    case KeyPress::Escape:
        typing_.clear();
        prompt_.reset();
        return true;
    default:
        // Any other key drops the unfinished number and does its own work.
        typing_.clear();
        prompt_.reset();
        return false;
    }
}

void Editor::finish_prompt()
{
    // The prompt's state is taken and reset before anything acts on it, so every return below
    // leaves the prompt closed. The clear() is needed because a moved-from string may hold
    // anything.
    const std::string text = std::move(typing_);
    const Prompt prompt = *prompt_;
    typing_.clear();
    prompt_.reset();
    if (prompt == Prompt::Goto) {
        go_to(text);
        return;
    }
    if (prompt == Prompt::Find) {
        find_track(text);
        return;
    }
    if (!has_columns()) {
        message_ = "no track to put a key in: start the demo, or open a choreography or a folder with track files";
        return;
    }
    float number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5 and is caught
    // only by comparing the end. It also accepts "inf" and "nan", which isfinite() turns away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        message_ = "not a number: " + text;
        return;
    }
    if (prompt == Prompt::Value) {
        if (!on_folded_group()) {
            enter_value(number);
        }
    } else {
        adjust_values(prompt, number);
    }
}

// The column must be a valid one; the row may lie outside the range and is clamped, so callers can
// add or subtract freely. A move to another column on the same row sends the demo nothing.
void Editor::move_to(size_t column, int32_t row)
{
    cursor_column_ = column;
    const int32_t clamped = std::clamp(row, 0, MAX_ROW);
    if (clamped == cursor_row_) {
        return;
    }
    cursor_row_ = clamped;
    // While paused the demo shows the row under the cursor; while playing the
    // cursor is the demo's to move, and the next report puts it back.
    if (!playing_) {
        demo_row_ = cursor_row_;
        demo_.seek(cursor_row_);
    }
}

// Records the key's present state as "before", so it must be called before the change is applied.
KeyEdit Editor::edit_of(size_t column, int32_t row, const std::optional<TrackKey>& after) const
{
    // A key changed where it stands keeps the line it came from.
    const std::optional<int32_t> origin = document_.origin_at(column, row);
    return KeyEdit{document_.track(column)->name, row, document_.key_at(column, row), after, origin,
                   after ? origin : std::nullopt};
}

void Editor::enter_value(float value)
{
    const auto old = document_.key_at(cursor_column_, cursor_row_);
    // Retyping a value keeps the key's interpolation; a key new to the row starts at hold.
    const TrackKey key{cursor_row_, value, old ? old->interpolation : Hold};
    commit({edit_of(cursor_column_, cursor_row_, key)});
}

void Editor::jump_to_key(bool forward)
{
    if (!has_columns()) {
        return;
    }
    const SyncTrack* t = document_.track(cursor_column_);
    const int32_t at = key_at_or_before(t, cursor_row_);
    // With keys at rows 0, 16 and 32: from row 16, forward goes to 32 and back to 0, as the key
    // under the cursor is skipped. From row 20, back goes to 16, the key found at or before the
    // cursor.
    const int32_t next = forward ? at + 1 : (at >= 0 && t->keys[at].row == cursor_row_ ? at - 1 : at);
    if (next < 0 || next >= t->key_count) {
        message_ = forward ? "no key below" : "no key above";
        return;
    }
    move_to(cursor_column_, t->keys[next].row);
}

void Editor::toggle_bookmark()
{
    const bool set = document_.toggle_bookmark(cursor_row_);
    message_ = (set ? "bookmark at row " : "no bookmark at row ") + std::to_string(cursor_row_);
}

void Editor::jump_to_bookmark(bool forward)
{
    const std::set<int32_t>& marks = document_.bookmarks();
    auto found = marks.end();
    // Both searches skip a bookmark on the cursor's own row, or repeated jumps would stay there.
    // With bookmarks at 8 and 16 and the cursor at 16, back finds 8 and forward finds none.
    if (forward) {
        found = marks.upper_bound(cursor_row_);
    } else if (auto before = marks.lower_bound(cursor_row_); before != marks.begin()) {
        found = std::prev(before);
    }
    if (found == marks.end()) {
        message_ = marks.empty() ? "no bookmarks: m sets one" : forward ? "no bookmark below" : "no bookmark above";
        return;
    }
    move_to(cursor_column_, *found);
}

void Editor::cycle_interpolation()
{
    if (!has_columns()) {
        return;
    }
    if (marked()) {
        set_block_interpolation();
        return;
    }
    if (on_folded_group()) {
        return;
    }
    // The key whose segment the cursor is in: at the cursor, or the last one above it.
    const SyncTrack* t = document_.track(cursor_column_);
    const int32_t i = key_at_or_before(t, cursor_row_);
    if (i < 0) {
        message_ = "no key at or above the cursor";
        return;
    }
    TrackKey key = t->keys[i];
    key.interpolation = next_interpolation(key.interpolation);
    // The edit is made at the key's own row, which may be well above the cursor.
    commit({edit_of(cursor_column_, key.row, key)});
    message_ = "interpolation " + interpolation_name(key.interpolation);
}

// Needs a marked block. The first key found, going column by column and down the rows, decides the
// new kind for all: a first key on linear and a second on hold both become smooth. Nothing is
// changed until the whole step is built, so the loops read steady key arrays.
void Editor::set_block_interpolation()
{
    const Block block = *marked();
    EditStep step;
    std::optional<Interpolation> next;
    for (size_t c = block.first_column; c <= block.last_column; ++c) {
        const SyncTrack* t = document_.track(c);
        for (int32_t i = 0; i < t->key_count; ++i) {
            TrackKey key = t->keys[i];
            if (!block.contains(c, key.row)) {
                continue;
            }
            if (!next) {
                next = next_interpolation(key.interpolation);
            }
            key.interpolation = *next;
            step.push_back(edit_of(c, key.row, key));
        }
    }
    if (!next) {
        message_ = "no key in the marked block";
        return;
    }
    const size_t count = step.size();
    commit(std::move(step));
    message_ = "interpolation " + interpolation_name(*next) + ": " + std::to_string(count) +
        (count == 1 ? " key" : " keys");
}

// Sets the key, or removes the one at the row when none is given, in the document first and in the
// demo only if the document changed. It leaves the history alone, which lets undo() and redo() use
// it too. A track without a column is passed over.
void Editor::apply(const std::string& track, int32_t row, const std::optional<TrackKey>& key,
                   std::optional<int32_t> origin)
{
    const int column = document_.column_of(track);
    if (column < 0) {
        return;
    }
    const auto c = static_cast<size_t>(column);
    if (key) {
        if (!document_.set_key(c, *key, origin)) {
            message_ = "out of memory: the key at row " + std::to_string(row) + " of " + track + " was not set";
            return;
        }
        demo_.put_key(track, *key);
    } else if (document_.remove_key(c, row)) {
        demo_.remove_key(track, row);
    }
}

void Editor::commit(EditStep step, bool into_last)
{
    // An empty step must not be recorded: it would discard what could be redone and leave an undo
    // that does nothing.
    if (step.empty()) {
        return;
    }
    for (const KeyEdit& edit : step) {
        apply(edit.track, edit.row, edit.after, edit.origin_after);
    }
    // into_last merges the step into the previous one, so that a run of small changes is undone at
    // once.
    if (into_last) {
        history_.amend(std::move(step));
    } else {
        history_.record(std::move(step));
    }
}

void Editor::undo()
{
    const auto step = history_.undo();
    if (!step) {
        message_ = "nothing to undo";
        return;
    }
    // Last to first matters when a step changes one key twice: for 1 to 2, then 2 to 3, going
    // backwards restores 2 and then 1, while going forwards would end at 2.
    for (auto edit = step->rbegin(); edit != step->rend(); ++edit) {
        apply(edit->track, edit->row, edit->before, edit->origin_before);
    }
}

void Editor::redo()
{
    const auto step = history_.redo();
    if (!step) {
        message_ = "nothing to redo";
        return;
    }
    for (const KeyEdit& edit : *step) {
        apply(edit.track, edit.row, edit.after, edit.origin_after);
    }
}

void Editor::toggle_play()
{
    playing_ = !playing_;
    demo_.pause(!playing_);
    if (!playing_) {
        // Paused where the demo is, so the cursor and the demo agree.
        cursor_row_ = demo_row_;
    }
}

void Editor::save_files()
{
    // The confirmation is used up on entry, so each overwrite of a text changed on disk takes its
    // own pair of Ctrl-S presses.
    const bool confirmed = confirming_save_;
    confirming_save_ = false;
    if (!document_.unsaved()) {
        message_ = "nothing to save";
        return;
    }
    if (document_.text_changed_on_disk() && !confirmed) {
        confirming_save_ = true;
        message_ = document_.source() + " changed on disk since it was opened: Ctrl-S again overwrites it";
        return;
    }
    const std::vector<std::string> failures = document_.save();
    message_ = failures.empty() ? "saved " + document_.source() : failures.front();
}

void Editor::ask_demo_to_save()
{
    if (connection_ != Connection::Connected) {
        message_ = "no demo connected to save";
        return;
    }
    // The demo writes every track it has; a refused file it was given no keys for would be emptied.
    std::string refused;
    for (size_t c = 0; c < document_.columns().size(); ++c) {
        const Column& column = document_.columns()[c];
        // A refused column with edits is no obstacle, since its keys have been sent to the demo.
        // The first column that matches is enough to ask about.
        if (column.requested && column.refused && !column.dirty) {
            refused = document_.file_of(c);
            break;
        }
    }
    if (!refused.empty() && !confirming_demo_save_) {
        confirming_demo_save_ = true;
        message_ = "the demo would overwrite the refused " + refused + " with an empty track: e again to go on";
        return;
    }
    confirming_demo_save_ = false;
    demo_.save_all();
    message_ = "asked the demo to save its tracks";
}

void Editor::demo_connected()
{
    connection_ = Connection::Connected;
    // The demo takes the editor's state at once, so the two agree from its
    // first frame; a paused editor also shows it the cursor's row, while a
    // playing one follows the demo's.
    demo_.pause(!playing_);
    if (!playing_) {
        demo_row_ = cursor_row_;
        // Sent directly, because move_to() does nothing when the row stays the same.
        demo_.seek(cursor_row_);
    }
    message_ = "demo connected";
}

void Editor::demo_gone(const std::string& why)
{
    connection_ = Connection::Gone;
    message_ = why;
}

void Editor::track_requested(const std::string& name)
{
    // The name is remembered because request() may reorder the columns, after which the old index
    // could point at another track.
    const std::string under_cursor = has_columns() ? document_.track(cursor_column_)->name : std::string();
    const int column = document_.request(name);
    if (column < 0) {
        message_ = "out of memory for track " + name;
        return;
    }
    // Columns may have moved: the cursor stays on its track.
    if (!under_cursor.empty()) {
        cursor_column_ = static_cast<size_t>(document_.column_of(under_cursor));
    }
    // The mark holds a column index too, and is dropped rather than moved along.
    clear_mark();
    const SyncTrack* t = document_.track(static_cast<size_t>(column));
    // The demo gets every key the document has for the track, unsaved ones included.
    for (int32_t i = 0; i < t->key_count; ++i) {
        demo_.put_key(name, t->keys[i]);
    }
}

void Editor::row_reported(int32_t row)
{
    // The row is remembered even while paused, when the cursor stays put; toggle_play() takes the
    // cursor from it on pausing.
    demo_row_ = row;
    if (playing_) {
        cursor_row_ = std::clamp(row, 0, MAX_ROW);
    }
}

std::string Editor::status(uint16_t port) const
{
    std::string text;
    switch (connection_) {
    case Connection::Waiting:
        text = "waiting on 127.0.0.1:" + std::to_string(port);
        break;
    case Connection::Connected:
        text = "connected";
        break;
    case Connection::Gone:
        text = "gone, waiting on 127.0.0.1:" + std::to_string(port);
        break;
    }
    // Whole beats from the start, shown as bar:beat counted from 1. With 8 rows to a beat and 4
    // beats to a bar, row 40 is beat 5 and shows as 2:2. rows_per_beat_ must not be zero.
    const int32_t beat = cursor_row_ / rows_per_beat_;
    char where[128];
    std::snprintf(where, sizeof where, " | row %d | %.2f s | %d:%d | ", cursor_row_,
                  cursor_row_ / static_cast<double>(demo_content::ROWS_PER_SECOND), beat / BEATS_PER_BAR + 1,
                  beat % BEATS_PER_BAR + 1);
    text += where;
    text += playing_ ? "playing" : "paused";
    if (has_columns()) {
        text += " | " + std::string(document_.track(cursor_column_)->name) + " = " +
            format_value(value_at(document_.track(cursor_column_), cursor_row_)) + " | step " +
            format_value(value_step(cursor_column_));
    }
    text += " | " + document_.source();
    if (document_.unsaved()) {
        text += " | unsaved";
    }
    return text;
}
