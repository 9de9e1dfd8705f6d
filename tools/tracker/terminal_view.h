// The editor on a terminal through ncurses (wide-character build): draws the
// grid (with the music's loudness beside the rows when it has it), the curve
// view, the help, the status and message lines from the editor model, and
// turns terminal keys into editor keys and, where the terminal reports the
// mouse (xterm and its kin, tmux with mouse on), presses, drags and the wheel
// into the grid's cells. Owns the curses screen, the scroll position and the
// layout last drawn; main thread only.
#pragma once

#include "editor.h"

#include <chrono>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TerminalView {
public:
    TerminalView();
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // The music's level on each row (music_levels.h), shown left of the row numbers.
    void show_music(std::vector<float> levels) { music_ = std::move(levels); }
    void draw(const Editor& editor, uint16_t port);
    // What the author did: a key, the mouse on the grid, or a new terminal size (draw again).
    struct Input {
        std::optional<KeyPress> key;
        std::optional<MouseAction> mouse;
    };
    // The next input, waiting at most wait; nothing when none came or it means nothing here.
    std::optional<Input> read_input(std::chrono::milliseconds wait);

private:
    // The mouse at a cell of the screen as an action on the grid last drawn; nothing off the grid.
    std::optional<MouseAction> mouse_at(int y, int x, MouseAction::Kind kind) const;
    // A terminal key as the editor's key; nothing for a key that means nothing here.
    static std::optional<KeyPress> key_of(int kind, wint_t key);

    void draw_grid(const Editor& editor, int grid_rows, int grid_width);
    void draw_curve(const Editor& editor, int left, int grid_rows, int width);
    void draw_help();

    int32_t top_row_ = 0;
    size_t first_column_ = 0;
    // The grid as last drawn: its rows, and where each shown column starts and how wide it is.
    int grid_rows_ = 0;
    std::vector<std::pair<int, int>> spans_;
    // The column headers for the names last drawn, in both widths (the
    // narrow ones made when first needed), and the wide ones' widths.
    struct Headers {
        std::vector<std::string> names;
        std::vector<std::string> wide;
        std::vector<int> wide_widths;
        std::vector<std::string> narrow;
    };
    Headers headers_;
    bool mouse_drags_ = false; // the terminal was asked to report moves while a button is down
    bool colours_ = false;
    std::vector<float> music_;
};
