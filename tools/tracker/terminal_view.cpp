#include "terminal_view.h"

#include "cell_text.h"
#include "column_names.h"
#include "curve.h"
#include "demo_content.h"
#include "music_levels.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr int CURVE_WIDTH = 24;
// Lines below the grid: status and message.
constexpr int FOOTER_LINES = 2;

// Text cut or padded to exactly width terminal cells; glyphs are one cell each.
std::string fit(const std::string& text, int width)
{
    // Width must not be negative, as the cast for the padding would make a huge count of it.
    // Stepping by whole glyphs keeps a cut from splitting a multi-byte one: "a♪" at width 4 takes
    // 1 and 3 bytes, counts 2 cells and gets 2 spaces.
    std::string out;
    int cells = 0;
    for (size_t i = 0; i < text.size() && cells < width;) {
        const size_t length = utf8_glyph_length(text, i);
        out.append(text, i, length);
        i += length;
        ++cells;
    }
    out.append(static_cast<size_t>(width - cells), ' ');
    return out;
}

} // namespace

std::optional<MouseAction> TerminalView::mouse_at(int y, int x, MouseAction::Kind kind) const
{
    if (grid_.columns.empty() || y < 0 || y > grid_.rows) {
        return std::nullopt;
    }
    const size_t column = grid_.column_at(x);
    // The header takes presses only; a drag that strays onto it gives nothing.
    if (y == 0) {
        return kind == MouseAction::Press ? std::optional<MouseAction>(MouseAction{MouseAction::Header, column, 0})
                                          : std::nullopt;
    }
    return MouseAction{kind, column, grid_.top_row + y - 1};
}

std::optional<TerminalView::Input> TerminalView::read_input(std::span<const SocketInterest> sockets,
                                                            std::chrono::milliseconds limit)
{
    const std::optional<TerminalEvent> event = terminal_.next(sockets, limit);
    if (!event) {
        return std::nullopt;
    }
    switch (event->kind) {
    case TerminalEvent::Resize:
        // An Input with all three fields empty is how a resize is told; callers must keep it apart
        // from nullopt, which asks for nothing.
        return Input{};
    case TerminalEvent::Key:
        return Input{event->key, std::nullopt, std::nullopt};
    case TerminalEvent::Paste:
        return Input{std::nullopt, std::nullopt, event->text};
    case TerminalEvent::Mouse:
        break;
    }
    std::optional<MouseAction> action;
    switch (event->mouse.kind) {
    case TerminalMouse::WheelUp:
        // The wheel counts wherever the pointer is, so mouse_at is not asked, and column and row
        // stay 0.
        action = MouseAction{MouseAction::WheelUp, 0, 0};
        break;
    case TerminalMouse::WheelDown:
        action = MouseAction{MouseAction::WheelDown, 0, 0};
        break;
    case TerminalMouse::Press:
        action = mouse_at(event->mouse.y, event->mouse.x, MouseAction::Press);
        break;
    case TerminalMouse::Drag:
        action = mouse_at(event->mouse.y, event->mouse.x, MouseAction::Drag);
        break;
    }
    // A press or drag off the grid ends up the same as no input at all.
    return action ? std::optional<Input>(Input{std::nullopt, action, std::nullopt}) : std::nullopt;
}

void TerminalView::put(int y, int x, const std::string& text, TextStyle style)
{
    terminal_.put(y, x, text, style);
}

void TerminalView::draw(const Editor& editor, uint16_t port)
{
    terminal_.clear();
    // One line goes to the header and two to the footer: 24 lines leave 21 rows. A tiny terminal
    // still gets one.
    const int grid_rows = std::max(1, terminal_.lines() - 1 - FOOTER_LINES);
    // At most a third of the screen: 80 columns give 26, capped to 24, and leave the grid 56; 60
    // columns give 20 and leave 40.
    const int curve_width = editor.curve_shown() ? std::min(CURVE_WIDTH, std::max(0, terminal_.columns() / 3)) : 0;
    const int grid_width = terminal_.columns() - curve_width;
    // Must come before the curve, which reads the top_row this sets in grid_.
    draw_grid(editor, grid_rows, grid_width);
    // The curve needs a track under the cursor, which a document without columns does not have.
    if (curve_width > 0 && !editor.document().columns().empty()) {
        draw_curve(editor, grid_width, grid_rows, curve_width);
    }
    if (editor.help_shown()) {
        draw_help();
    }
    put(terminal_.lines() - 2, 0, fit(editor.status(port), terminal_.columns()), {TextStyle::REVERSE});
    // Indexed by the value of Editor::Prompt, so the order here has to follow that enum.
    static const char* const PROMPTS[] = {
        "value: ", "bias: ", "scale: ", "go to (row, bar:beat or 32s): ", "find track: "};
    const auto prompt = editor.prompt();
    const std::string bottom = prompt ? PROMPTS[static_cast<int>(*prompt)] + editor.typing() : editor.message();
    // One cell short, which keeps the bottom right cell unwritten; writing there can make a
    // terminal scroll.
    put(terminal_.lines() - 1, 0, fit(bottom, terminal_.columns() - 1));
    terminal_.show();
}

void TerminalView::draw_grid(const Editor& editor, int grid_rows, int grid_width)
{
    // What is shown: each track, or for a folded group one column for all its tracks.
    const std::vector<Editor::ShownColumn> shown = editor.shown_columns();
    // An index into shown, not into the document's columns; a folded group takes one place there
    // for all its tracks.
    const size_t cursor_column = editor.shown_at_cursor(shown);
    grid_ = layouter_.lay_out(shown, GridLayouter::header_names(editor.document(), shown), cursor_column,
                              editor.cursor_row(), {grid_rows, grid_width, !music_.empty()});
    paint_grid(editor, shown, cursor_column);
}

// Three indices meet here: c.shown goes into shown, c.column into the document's columns, and i
// into on_screen and members. So shown must be the very list grid_ was laid out from.
void TerminalView::paint_grid(const Editor& editor, const std::vector<Editor::ShownColumn>& shown, size_t cursor_column)
{
    const Document& document = editor.document();
    const int32_t cursor = editor.cursor_row();
    const int left = grid_.left;
    const std::vector<GridLayout::Column>& on_screen = grid_.columns;
    const auto block = editor.marked();
    if (!music_.empty()) {
        put(0, 0, fit("♪", GridLayout::MUSIC_WIDTH), {TextStyle::BOLD});
    }
    put(0, left - GridLayout::ROW_NUMBER_WIDTH, fit("row", GridLayout::ROW_NUMBER_WIDTH), {TextStyle::BOLD});
    for (const GridLayout::Column& c : on_screen) {
        const TextStyle style{TextStyle::BOLD,
                              document.columns()[c.column].refused ? TextStyle::Refused : TextStyle::Plain};
        put(0, c.x, fit(c.header, c.width - 1), style);
    }
    // The folded groups' tracks, for the rows where any of them has a key.
    std::vector<std::vector<const SyncTrack*>> members(on_screen.size());
    // Group name to its place in on_screen. Groups scrolled out of view are not entered, so their
    // tracks are passed over below.
    std::map<std::string, size_t> groups_shown;
    for (size_t i = 0; i < on_screen.size(); ++i) {
        if (const std::string& group = shown[on_screen[i].shown].group; !group.empty()) {
            groups_shown[group] = i;
        }
    }
    if (!groups_shown.empty()) {
        for (const Column& column : document.columns()) {
            if (const auto found = groups_shown.find(Editor::group_of(column.track->name));
                found != groups_shown.end()) {
                members[found->second].push_back(column.track);
            }
        }
    }
    for (int line = 0; line < grid_.rows; ++line) {
        const int32_t row = grid_.top_row + line;
        const int y = line + 1;
        if (!music_.empty() && static_cast<size_t>(row) < music_.size()) {
            put(y, 0, level_glyph(music_[static_cast<size_t>(row)]));
        }
        // Every bar row is a beat row too, so bar is tested first where the two differ.
        // rows_per_beat must not be 0.
        const bool beat = row % editor.rows_per_beat() == 0;
        const bool bar = row % (editor.rows_per_beat() * demo_content::BEATS_PER_BAR) == 0;
        // Without a connection the demo's row is not marked, whatever demo_row still holds.
        const bool demo_here = editor.connection() == Editor::Connection::Connected && row == editor.demo_row();
        const bool bookmark = document.bookmarks().contains(row);
        char number[16];
        // Marker and number take six cells up to row 99999: row 42 under the demo reads ">   42".
        std::snprintf(number, sizeof number, "%c%5d", demo_here ? '>' : ' ', row);
        TextStyle number_style{static_cast<uint8_t>(bar        ? TextStyle::BOLD | TextStyle::UNDERLINE
                                                        : beat ? 0
                                                               : TextStyle::DIM)};
        if (demo_here) {
            // Adds to the attributes, so a bar row keeps its underline. An ordinary row then
            // carries both DIM and BOLD, of which the Windows form lets BOLD win.
            number_style = {static_cast<uint8_t>(number_style.attributes | TextStyle::BOLD), TextStyle::DemoRow};
        }
        put(y, left - GridLayout::ROW_NUMBER_WIDTH, number, number_style);
        if (bookmark) {
            put(y, left - 2, "◆", {TextStyle::BOLD});
        }
        for (size_t i = 0; i < on_screen.size(); ++i) {
            const GridLayout::Column& c = on_screen[i];
            const bool at_cursor = c.shown == cursor_column && row == cursor;
            std::string text;
            if (shown[c.shown].group.empty()) {
                text = cell_text(document.track(c.column), row);
            } else {
                const auto& tracks = members[i];
                // Counts tracks with a key exactly on this row; three of them show as "● 3".
                const auto keyed = std::count_if(tracks.begin(), tracks.end(),
                                                 [&](const SyncTrack* t) { return search_key(t, row) >= 0; });
                text = keyed > 0 ? "● " + std::to_string(keyed) : "";
            }
            // Typing comes first, even when still empty, so a bar's dot does not appear in a cell
            // being edited.
            if (at_cursor && editor.prompt() == Editor::Prompt::Value) {
                text = editor.typing();
            } else if (text.empty()) {
                text = bar ? "·" : "";
            }
            TextStyle style;
            // The first match wins: the cursor's cell, then the marked block, then the rest of the
            // cursor's row.
            if (at_cursor) {
                style.attributes = TextStyle::REVERSE | TextStyle::BOLD;
            } else if (block && block->contains(c.column, row)) {
                style.colour = TextStyle::Marked;
            } else if (row == cursor) {
                style.colour = TextStyle::CursorRow;
            }
            // The spaces carry the style as well, so colour fills the whole width: 12 cells are 1
            // + 10 + 1.
            put(y, c.x, " " + fit(text, c.width - 2) + " ", style);
        }
    }
}

void TerminalView::draw_help()
{
    const auto& lines = Editor::keys();
    size_t keys_width = 0;
    for (const auto& line : lines) {
        keys_width = std::max(keys_width, cell_count(line.names));
    }
    const int width = std::min(terminal_.columns() - 2, 80);
    // The 3 are the title and a blank line above and below the keys: 10 keys make 13 lines. On a
    // short screen the last keys are cut off.
    const int height = std::min(terminal_.lines() - 3, static_cast<int>(lines.size()) + 3);
    const int x = std::max(0, (terminal_.columns() - width) / 2);
    // Centred in the lines above the footer: 13 lines on a 24-line screen start at (24 - 2 - 13) /
    // 2 = 4.
    const int y = std::max(0, (terminal_.lines() - 2 - height) / 2);
    put(y, x, fit(" keys (any key closes this)", width), {TextStyle::REVERSE | TextStyle::BOLD});
    for (int i = 0; i + 1 < height; ++i) {
        std::string text;
        if (i > 0 && static_cast<size_t>(i - 1) < lines.size()) {
            const auto& line = lines[static_cast<size_t>(i - 1)];
            text = " " + fit(line.names, static_cast<int>(keys_width)) + "  " + line.help;
        }
        put(y + 1 + i, x, fit(text, width), {TextStyle::REVERSE});
    }
}

void TerminalView::draw_curve(const Editor& editor, int left, int grid_rows, int width)
{
    const SyncTrack* track = editor.document().track(editor.cursor_column());
    put(0, left, fit(std::string("curve ") + track->name, width), {TextStyle::BOLD});
    // Starting from the grid's top_row puts each curve line beside its row. One cell of the width
    // is kept for the vertical bar.
    const std::vector<std::string> lines = curve_lines(track, grid_.top_row, grid_rows, width - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        put(static_cast<int>(i) + 1, left, "\u2502" + lines[i]);
    }
}
