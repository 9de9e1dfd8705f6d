// The editor model: the cursor, the typing buffer, the marked block and the
// clipboard, play state and connection state, and what each key does to the
// document (with undo) and to the demo through the DemoChannel. Knows no
// terminal and no socket, so tests drive it directly. Main thread only.
#pragma once

#include "block.h"
#include "demo_channel.h"
#include "document.h"
#include "edit_history.h"
#include "input_events.h"
#include "recovery.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A mouse action on the grid, in the grid's terms: the view finds the cell.
struct MouseAction {
    enum Kind {
        Press,     // a button goes down on a cell
        Drag,      // the mouse moves over a cell with the button down
        WheelUp,   // the wheel turns towards earlier rows
        WheelDown, // towards later rows
        Header,    // a press on a column's header
    };
    Kind kind = Press;
    size_t column = 0;
    int32_t row = 0;
};

class Editor {
public:
    enum class Connection { Waiting, Connected, Gone };
    // What typed text is for: a key's value, an amount to add, a factor to
    // multiply by, a place to go to, part of a track's name to find.
    enum class Prompt { Value, Bias, Scale, Goto, Find };
    // A column of the grid as shown: a track, or a folded group standing for its tracks.
    struct ShownColumn {
        size_t column = 0; // the track's column; a group's first track's
        std::string group; // empty for a track
        size_t tracks = 1; // a group's tracks
    };
    // One entry of the key table: the presses, their names, what they do (a
    // line for the help screen and a fuller one for the author's reference),
    // and the action (false: the editor is to quit).
    struct KeyBinding {
        std::vector<KeyPress> presses;
        const char* names;
        const char* help;
        const char* reference;
        bool (*action)(Editor&, KeyPress);
        // Taken while a number is being typed too (the typed characters).
        bool while_typing = false;
    };
    // Every key the editor takes, in the order the help lists them.
    static const std::vector<KeyBinding>& keys();
    // The keys' reference as a Markdown table (pixora-tracker --keys; docs/editor.md shows it).
    static std::string key_reference();

    // Rows one Page Up or Page Down moves, and rows one turn of the mouse wheel moves.
    static constexpr int32_t PAGE_ROWS = 16;
    static constexpr int32_t WHEEL_ROWS = 4;
    // The last row the cursor reaches: the last a choreography may name.
    static constexpr int32_t MAX_ROW = LAST_ROW;
    Editor(Document& document, DemoChannel& demo, int32_t rows_per_beat);

    // Handles one key; false when the editor is to quit.
    bool press(KeyPress key);
    // Handles the mouse: a press moves the cursor, a drag marks a block, the
    // wheel moves the cursor, a press on a header marks that whole column.
    void mouse(const MouseAction& action);

    // Offers the unsaved edits an earlier session kept: until the author
    // answers, r takes them back (one undo step, sent to the demo), x throws
    // them away, q quits and leaves them for the next start, and every other
    // key asks again.
    void offer_kept_edits(Recovery& recovery);
    bool offering_kept_edits() const { return offered_ != nullptr; }

    // From the server.
    void demo_connected();
    void demo_gone(const std::string& why);
    // Gives the track its column and sends the demo its keys.
    void track_requested(const std::string& name);
    void row_reported(int32_t row);

    const Document& document() const { return document_; }
    size_t cursor_column() const { return cursor_column_; }
    int32_t cursor_row() const { return cursor_row_; }
    int32_t demo_row() const { return demo_row_; }
    bool playing() const { return playing_; }
    Connection connection() const { return connection_; }
    // The text being typed and what for; nothing when not typing.
    const std::string& typing() const { return typing_; }
    std::optional<Prompt> prompt() const { return prompt_; }
    // Whether the help covers the grid (any key closes it).
    bool help_shown() const { return help_shown_; }
    // The marked block (mark to cursor) while marking.
    std::optional<Block> marked() const;
    bool curve_shown() const { return curve_shown_; }
    int32_t rows_per_beat() const { return rows_per_beat_; }
    // The last thing the editor has to tell the author.
    const std::string& message() const { return message_; }
    void tell(const std::string& message) { message_ = message; }
    // The status line, for a demo expected at port.
    std::string status(uint16_t port) const;

    // The columns as the grid shows them, folded groups as one each.
    std::vector<ShownColumn> shown_columns() const;
    // Which of them the cursor is on: its track's, or its folded group's.
    size_t shown_at_cursor(const std::vector<ShownColumn>& shown) const;
    // The group a track belongs to: its name before the last '.' or ':'
    // (cam.x and cam.y make cam); empty when the name has neither.
    static std::string group_of(const std::string& track);
    // The step < and > move the column's values by: one in the last decimal
    // its keys are written with, at least 0.1.
    float value_step(size_t column) const;
    // The choreography lines of the block copied last, once, for the system's clipboard.
    std::optional<std::string> take_copied_text();
    // Sets the keys of pasted choreography lines on their tracks, moved so
    // that the first line's row is the cursor's: one undo step. A line that
    // does not read is named, and nothing is set.
    void paste_text(const std::string& text);

private:
    // The key table's entry for the key, or null.
    static const KeyBinding* binding_of(KeyPress key);
    // Handles a key while a prompt is open; true when the key was used up.
    bool press_in_prompt(KeyPress key);
    // Handles a key while kept edits are offered; false when the editor is to quit.
    bool press_in_offer(KeyPress key);
    void finish_prompt();
    void move_to(size_t column, int32_t row);
    // Moves the cursor to the shown column left (-1) or right (+1) of its own.
    void move_sideways(int direction);
    // Goes to a row, bar:beat or seconds ("32s").
    void go_to(const std::string& place);
    // Goes to the next track to the right (round again from the left) with
    // the text in its name; an empty text finds the last one again.
    void find_track(const std::string& text);
    // Folds or unfolds the cursor's group, or every group.
    void toggle_fold(bool every);
    // Whether the cursor stands on a folded group with no block marked, where
    // a key cannot be told: says so.
    bool on_folded_group();
    // Moves the value of the key at the cursor (or of every marked key) by
    // this many of its column's steps; a run of the same key is one undo step.
    void step_values(int steps, char key);
    // Sets every marked key's interpolation to the one after the first's.
    void set_block_interpolation();
    void enter_value(float value);
    // The key at the cursor (or every marked key) with its value changed: nothing,
    // with the message set, when there is no such key or a value would not be finite.
    EditStep value_edits(const std::function<float(size_t column, float value)>& change);
    // Adds the amount to, or multiplies by the factor, the key at the cursor or every marked key.
    void adjust_values(Prompt prompt, float number);
    // Moves the keys at and below the cursor down one row (or up, over the
    // removed cursor row), in the cursor's column or every marked column.
    void shift_rows(bool insert);
    void jump_to_key(bool forward);
    void toggle_bookmark();
    void jump_to_bookmark(bool forward);
    // The columns an edit applies to: the marked ones, or the cursor's.
    std::pair<size_t, size_t> edited_columns() const;
    void delete_keys();
    void cycle_interpolation();
    void copy_block();
    void paste_block();
    void toggle_play();
    void save_files();
    void ask_demo_to_save();
    // Makes the change at the row of a track to the given key (or no key), from
    // the text's row origin, and tells the demo.
    void apply(const std::string& track, int32_t row, const std::optional<TrackKey>& key,
               std::optional<int32_t> origin);
    // Applies a step forward and records it for undo (or into the last step).
    void commit(EditStep step, bool into_last = false);
    void undo();
    void redo();
    // A key edit of the column's key at row, from what the document holds now.
    KeyEdit edit_of(size_t column, int32_t row, const std::optional<TrackKey>& after) const;
    bool has_columns() const { return !document_.columns().empty(); }
    // Ends the marking of a block.
    void clear_mark();

    Document& document_;
    DemoChannel& demo_;
    int32_t rows_per_beat_;
    EditHistory history_;
    Clipboard clipboard_;
    size_t cursor_column_ = 0;
    int32_t cursor_row_ = 0;
    int32_t demo_row_ = 0;
    bool playing_ = true;
    Connection connection_ = Connection::Waiting;
    std::string typing_;
    std::optional<Prompt> prompt_;
    std::optional<std::pair<size_t, int32_t>> mark_;
    // The marked block is whole columns (from a header), every row of them.
    bool whole_columns_ = false;
    // Where the mouse's button went down, where a drag's block starts.
    std::optional<std::pair<size_t, int32_t>> pressed_;
    bool curve_shown_ = false;
    bool help_shown_ = false;
    // Set after a first q (or e, or Ctrl-S) that needs a yes.
    bool confirming_quit_ = false;
    bool confirming_demo_save_ = false;
    bool confirming_save_ = false;
    Recovery* offered_ = nullptr;
    std::string message_;
    std::string last_find_;
    // The step key (<, >, {, }) of the run under way; 0 when the last key was another.
    char step_run_ = 0;
    std::optional<std::string> copied_text_;
};
