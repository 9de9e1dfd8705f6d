// The editor on a terminal through ncurses (wide-character build): draws the
// grid, the curve view, the status and message lines from the editor model,
// and turns terminal keys into editor keys. Owns the curses screen and the
// scroll position; main thread only.
#pragma once

#include "editor.h"

#include <chrono>
#include <optional>

class TerminalView {
public:
    TerminalView();
    ~TerminalView();
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void draw(const Editor& editor, uint16_t port);
    // The next key, waiting at most wait; nothing when none came or the key means nothing here.
    std::optional<KeyPress> read_key(std::chrono::milliseconds wait);

private:
    void draw_grid(const Editor& editor, int grid_rows, int grid_width);
    void draw_curve(const Editor& editor, int left, int grid_rows, int width);

    int32_t top_row_ = 0;
    size_t first_column_ = 0;
    bool colours_ = false;
};
