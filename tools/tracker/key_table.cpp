// The editor's key table: every key it takes, written once. The help screen
// lists its names and help lines, pixora-tracker --keys prints its reference
// as the Markdown table docs/editor.md shows, and Editor::press runs its actions.
#include "editor.h"

#include <algorithm>

namespace {

// For printable keys; upper and lower case are different keys, which is how z and Z share an entry
// and still differ.
KeyPress ch(char c)
{
    return KeyPress{KeyPress::Char, c};
}

// For keys without a character. The 0 is only a filler, as binding_of compares characters for Char
// presses alone.
KeyPress kind(KeyPress::Kind k)
{
    return KeyPress{k, 0};
}

} // namespace

// The actions are lambdas without captures, so they convert to the plain function pointer in
// KeyBinding. Being written inside a member function, they may use the editor's private members.
// An action gets the pressed key as well, so that one entry can serve several keys.
const std::vector<Editor::KeyBinding>& Editor::keys()
{
    using K = KeyPress;
    // Built at the first call and kept for the whole run, so the pointers binding_of returns stay
    // valid. The order matters twice: the help lists entries in it, and binding_of takes the first
    // match, so a key put in two entries would reach only the earlier one.
    static const std::vector<KeyBinding> table = {
        {{kind(K::Up), kind(K::Down), kind(K::Left), kind(K::Right)}, "arrows", "move the cursor", "move the cursor",
         [](Editor& e, KeyPress key) {
             // Up and Down keep the document column, while Left and Right go through
             // move_sideways, which counts in shown columns and so crosses a folded group in one
             // step.
             const size_t column = e.cursor_column_;
             switch (key.kind) {
             case K::Up: e.move_to(column, e.cursor_row_ - 1); break;
             case K::Down: e.move_to(column, e.cursor_row_ + 1); break;
             case K::Left: e.move_sideways(-1); break;
             // Right is what remains, as the entry lists only four presses; a fifth one added
             // there would need a case of its own.
             default: e.move_sideways(1); break;
             }
             return true;
         }},
        {{kind(K::PageUp), kind(K::PageDown)}, "Page Up/Down", "move 16 rows", "move the cursor 16 rows",
         [](Editor& e, KeyPress key) {
             // Nothing is clamped here: Page Up from row 5 asks move_to for row -11. The help
             // texts spell out the 16, so they have to change together with PAGE_ROWS.
             e.move_to(e.cursor_column_, e.cursor_row_ + (key.kind == K::PageUp ? -PAGE_ROWS : PAGE_ROWS));
             return true;
         }},
        {{kind(K::Home), kind(K::End)}, "Home, End", "the column's first, last key",
         "go to the column's first or last key",
         [](Editor& e, KeyPress key) {
             // There is no track to ask without columns, and the key count is tested before
             // indexing because a track without keys has no first or last one. The key is still
             // used up in both cases.
             if (e.has_columns()) {
                 const SyncTrack* t = e.document_.track(e.cursor_column_);
                 if (t->key_count > 0) {
                     // Takes the first or last element of the track's keys, which relies on them
                     // being in row order.
                     e.move_to(e.cursor_column_, t->keys[key.kind == K::Home ? 0 : t->key_count - 1].row);
                 }
             }
             return true;
         }},
        {{ch('g')}, "g", "go to a row, bar:beat or seconds (128, 17:1, 32s), then Enter",
         "go to a place: type a row (`128`), a bar and beat (`17:1`) or seconds (`32s`), then Enter; a paused demo "
         "seeks with the cursor. Escape cancels",
         [](Editor& e, KeyPress) {
             e.prompt_ = Prompt::Goto;
             // Emptied so the place starts from nothing, whatever was typed before.
             e.typing_.clear();
             return true;
         }},
        {{ch('/')}, "/", "find a track by part of its name, then Enter (again: the next)",
         "find a track by any part of its name: type it, then Enter moves to the first match right of the cursor "
         "(round again from the left), scrolling to it; `/` and Enter alone find the next",
         [](Editor& e, KeyPress) {
             e.prompt_ = Prompt::Find;
             // The empty start matters for repeating a search: Enter with nothing typed gives
             // find_track an empty text, which makes it use the last one again.
             e.typing_.clear();
             return true;
         }},
        {{ch('['), ch(']')}, "[, ]", "the previous, next key in the column",
         "go to the previous or next key in the column",
         [](Editor& e, KeyPress key) {
             // One comparison serves both keys: ] goes forward, [ goes back.
             e.jump_to_key(key.ch == ']');
             return true;
         }},
        {{ch('0'), ch('1'), ch('2'), ch('3'), ch('4'), ch('5'), ch('6'), ch('7'), ch('8'), ch('9'), ch('-'), ch('.')},
         "digits, -, .", "type a value; Enter sets the key (Esc cancels)",
         "start typing a value; Enter sets a key at the cursor (hold for a new key) and sends it at once; Escape "
         "cancels",
         [](Editor& e, KeyPress key) {
             // Only the first character opens a value prompt. With a prompt already open the
             // character joins it, so g, 1, 2 is still a place to go to, with the text "12". This
             // is what the entry's while_typing flag is for.
             if (!e.prompt_) {
                 e.prompt_ = Prompt::Value;
             }
             // Appends without clearing first, so a new value relies on typing_ being empty
             // whenever no prompt is open.
             e.typing_ += key.ch;
             return true;
         },
         true},
        {{kind(K::Delete)}, "Delete", "remove the key, or every marked key",
         "remove the key at the cursor (or every key of the marked block)",
         [](Editor& e, KeyPress) {
             e.delete_keys();
             return true;
         }},
        {{kind(K::Insert)}, "Insert", "insert a row: keys at and below the cursor move down",
         "insert a row at the cursor, in its column or every column of the marked block: keys at and below it move "
         "down one row. The block stays marked after this and every other block edit, so pressing the key again "
         "repeats it",
         [](Editor& e, KeyPress) {
             // Insert and Backspace share shift_rows, and the flag picks the direction: true moves
             // keys down, false moves them up over the cursor's row.
             e.shift_rows(true);
             return true;
         }},
        {{kind(K::Backspace)}, "Backspace", "delete the row: its key goes, keys below move up",
         "delete the cursor's row in the same columns: a key on it goes, keys below move up one row",
         [](Editor& e, KeyPress) {
             e.shift_rows(false);
             return true;
         }},
        {{ch('b'), ch('s')}, "b, s", "bias, scale: type a number; Enter adds it, multiplies by it",
         "bias or scale: type an amount or a factor; Enter adds it to, or multiplies by it, the key at the cursor or "
         "every key of the marked block",
         [](Editor& e, KeyPress key) {
             // Without columns there is no key to change, so the press is used up and no prompt
             // opens.
             if (e.has_columns()) {
                 e.prompt_ = key.ch == 'b' ? Prompt::Bias : Prompt::Scale;
             }
             return true;
         }},
        {{ch('<'), ch('>'), ch('{'), ch('}')}, "<, >, {, }", "step the value down, up (by ten: {, })",
         "step the value of the key at the cursor (or of every key of the marked block) down or up by its column's "
         "step, one in the last decimal its keys are written with (2.25 steps by 0.01, 2.0 by 0.1; the status line "
         "shows it); `{` and `}` by ten steps. A run of the same key is one undo step, and each step reaches the "
         "demo at once",
         [](Editor& e, KeyPress key) {
             // The sign gives the direction and the braces take ten steps at once: < is -1, > is
             // 1, { is -10 and } is 10. The size of a step is not decided here, since it depends
             // on the column.
             const int steps = key.ch == '<' ? -1 : key.ch == '>' ? 1 : key.ch == '{' ? -10 : 10;
             // The character goes along with the count because undo groups by key: a run of > is
             // one undo step, and a change to } starts another.
             e.step_values(steps, key.ch);
             return true;
         }},
        {{ch('i')}, "i", "cycle the interpolation of the key at or above, or of the block",
         "cycle the interpolation of the key at or above the cursor: hold → linear → smooth → ramp → hold; over a "
         "marked block, set every key in it to the one after its first key's",
         [](Editor& e, KeyPress) {
             e.cycle_interpolation();
             return true;
         }},
        {{ch('v'), ch('y'), ch('p')}, "v, y, p", "mark a block, copy it (to the system's clipboard too), paste it",
         "mark a block of rows and tracks (move the cursor to grow it; `v` again ends it), copy it, paste it at the "
         "cursor (one undo step; it replaces the keys under it). `y` also puts the block on the system's clipboard "
         "as choreography lines (through the terminal on Linux, OSC 52; the Windows clipboard on Windows), and the "
         "terminal's paste of such lines (Ctrl-V on Windows) sets those keys on their tracks, the first line's row "
         "at the cursor, as one undo step; a line that does not read is named and nothing is set",
         [](Editor& e, KeyPress key) {
             // y and p are tested first, so the last two branches are for v alone: it ends a mark
             // that exists, or else starts one.
             if (key.ch == 'y') {
                 e.copy_block();
             } else if (key.ch == 'p') {
                 e.paste_block();
             } else if (e.mark_) {
                 e.clear_mark();
             } else if (e.has_columns()) {
                 // Only the fixed corner is stored. The cursor is the other one, so the block
                 // begins as a single cell and grows as the cursor moves. A corner needs a column,
                 // hence the test before it.
                 e.mark_ = std::pair{e.cursor_column_, e.cursor_row_};
             }
             return true;
         }},
        {{kind(K::Escape)}, "Escape", "end the marked block; cancel typing",
         "end the marking of a block; while typing, cancel the number",
         [](Editor& e, KeyPress) {
             e.clear_mark();
             return true;
         }},
        {{ch('u'), kind(K::CtrlR)}, "u, Ctrl-R", "undo, redo", "undo, redo any edit, replayed to the demo",
         [](Editor& e, KeyPress key) {
             // Tells the two apart by kind, because Ctrl-R comes as a kind of its own without a
             // character, while u comes as a Char.
             if (key.kind == K::CtrlR) {
                 e.redo();
             } else {
                 e.undo();
             }
             return true;
         }},
        {{ch('z'), ch('Z')}, "z, Z", "fold or unfold the cursor's group of tracks, every group",
         "fold or unfold the group of the cursor's track (the tracks whose names share the part before their last "
         "`.` or `:`, so `cam.x` and `cam.y` make `cam`) into one column that shows its name, its number of tracks "
         "and a mark on every row where any of them has a key; `Z` folds every group, or unfolds them all. Folding "
         "is a view: it is kept with the document (`fold` lines in the choreography, `naytos.folds` beside a "
         "folder's track files) at the next save",
         [](Editor& e, KeyPress key) {
             // The capital asks for every group, the small letter for the cursor's alone.
             e.toggle_fold(key.ch == 'Z');
             return true;
         }},
        {{ch('m')}, "m", "set or clear a bookmark on the row",
         "set or clear a bookmark on the cursor's row. Bookmarks are saved with the document (`bookmark` lines in "
         "the choreography, `naytos.bookmarks` beside a folder's track files)",
         [](Editor& e, KeyPress) {
             e.toggle_bookmark();
             return true;
         }},
        {{ch('n'), ch('N')}, "n, N", "the next, previous bookmark", "go to the next or previous bookmark",
         [](Editor& e, KeyPress key) {
             // n goes forward through the bookmarks, N back.
             e.jump_to_bookmark(key.ch == 'n');
             return true;
         }},
        {{ch(' ')}, "Space", "play or pause the demo",
         "play or pause the demo. While paused, moving the cursor (jumps included) seeks the demo to the cursor row; "
         "while playing, the cursor follows the demo",
         [](Editor& e, KeyPress) {
             e.toggle_play();
             return true;
         }},
        {{ch('c')}, "c", "show or hide the curve of the track",
         "show or hide the curve of the track under the cursor beside the grid",
         [](Editor& e, KeyPress) {
             // Changes only what is shown; no key, undo step or message to the demo comes of it.
             e.curve_shown_ = !e.curve_shown_;
             return true;
         }},
        {{kind(K::CtrlS)}, "Ctrl-S", "save",
         "save: the choreography and its track files, or every changed track file of a folder, each atomically",
         [](Editor& e, KeyPress) {
             e.save_files();
             return true;
         }},
        {{ch('e')}, "e", "ask the demo to save its tracks",
         "ask the demo to save its tracks (press it twice when that would overwrite a refused file with an empty "
         "track)",
         [](Editor& e, KeyPress) {
             e.ask_demo_to_save();
             return true;
         }},
        {{ch('?'), kind(K::F1)}, "?, F1", "this help", "show every key and what it does; any key closes it",
         [](Editor& e, KeyPress) {
             // Only raises the flag that the view reads through help_shown(); the key that closes
             // the help is not this entry's concern.
             e.help_shown_ = true;
             return true;
         }},
        {{ch('q'), kind(K::CtrlC)}, "q, Ctrl-C", "quit",
         "quit; with unsaved changes it asks first, and `y` quits without saving",
         [](Editor& e, KeyPress) {
             // False is what ends the editor, and this is the one action in the table that returns
             // it, only when nothing is unsaved.
             if (!e.document_.unsaved()) {
                 return false;
             }
             // The answer comes with a later key press, so the question has to be remembered in a
             // flag. Without it, y would just be the key that copies a block.
             e.confirming_quit_ = true;
             e.message_ = "unsaved changes: y quits without saving, any other key goes back (Ctrl-S saves)";
             return true;
         }},
    };
    return table;
}

// Searches the table from the top and returns null for a key that no entry lists, so a caller has
// to test the result before running the action.
const Editor::KeyBinding* Editor::binding_of(KeyPress key)
{
    for (const KeyBinding& binding : keys()) {
        for (const KeyPress& press : binding.presses) {
            // The kinds must agree, and the characters count only for Char: z and Z are different
            // keys, while an Up press matches whatever its character holds.
            if (press.kind == key.kind && (key.kind != KeyPress::Char || press.ch == key.ch)) {
                return &binding;
            }
        }
    }
    return nullptr;
}

// Writes one row for each entry, in table order, from its names and its longer reference text
// rather than the short help line.
std::string Editor::key_reference()
{
    std::string text = "| key | action |\n|---|---|\n";
    for (const KeyBinding& binding : keys()) {
        // The texts go in as they are, with nothing escaped, so a "|" or a line break in an
        // entry's names or reference would break its table row.
        text += std::string("| ") + binding.names + " | " + binding.reference + " |\n";
    }
    return text;
}
