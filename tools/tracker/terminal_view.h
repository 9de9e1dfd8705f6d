// The editor on a terminal (terminal.h): draws the grid (with the music's
// loudness beside the rows when it has it), the curve view, the help, the
// status and message lines from the editor model, and turns the terminal's
// mouse, where it reports one (xterm and its kin, tmux with mouse on, the
// Windows console), into presses, drags and the wheel on the grid's cells.
// Owns the terminal and the grid's layout (grid_layout.h), which it keeps
// from one draw to the next, the one last drawn for the mouse; main thread
// only.
#pragma once

#include "editor.h"
#include "grid_layout.h"
#include "terminal.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TerminalView {
public:
    // The music's level on each row (music_levels.h), shown left of the row numbers.
    void show_music(std::vector<float> levels) { music_ = std::move(levels); }
    void draw(const Editor& editor, uint16_t port);
    // What the author did: a key, the mouse on the grid, pasted text (UTF-8,
    // "\n" line ends), or a new terminal size (draw again).
    struct Input {
        std::optional<KeyPress> key;
        std::optional<MouseAction> mouse;
        std::optional<std::string> paste;
    };
    // The next input, waiting at most limit for it or for one of the
    // sockets; nothing when none came or it means nothing here.
    std::optional<Input> read_input(std::span<const SocketInterest> sockets, std::chrono::milliseconds limit);
    // Puts UTF-8 text on the system's clipboard; false as Terminal::set_clipboard says.
    bool set_clipboard(const std::string& text) { return terminal_.set_clipboard(text); }

private:
    // The mouse at a cell of the screen as an action on the grid last drawn; nothing off the grid.
    std::optional<MouseAction> mouse_at(int y, int x, MouseAction::Kind kind) const;
    void put(int y, int x, const std::string& text, TextStyle style = {});

    // The grid: laid out into grid_, then painted as grid_ has it.
    void draw_grid(const Editor& editor, int grid_rows, int grid_width);
    void paint_grid(const Editor& editor, const std::vector<Editor::ShownColumn>& shown, size_t cursor_column);
    void draw_curve(const Editor& editor, int left, int grid_rows, int width);
    void draw_help();

    Terminal terminal_;
    GridLayouter layouter_;
    // The grid as last drawn, which the mouse reads.
    GridLayout grid_;
    std::vector<float> music_;
};
