// The editor on a terminal through ncurses (wide-character build): draws the
// grid (with the music's loudness beside the rows when it has it), the curve
// view, the help, the status and message lines from the editor model, and
// turns terminal keys into editor keys. Owns the curses screen and the scroll
// position; main thread only.
#pragma once

#include "editor.h"

#include <chrono>
#include <optional>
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
    // The next key, waiting at most wait; nothing when none came or the key means nothing here.
    std::optional<KeyPress> read_key(std::chrono::milliseconds wait);

private:
    void draw_grid(const Editor& editor, int grid_rows, int grid_width);
    void draw_curve(const Editor& editor, int left, int grid_rows, int width);
    void draw_help();

    int32_t top_row_ = 0;
    size_t first_column_ = 0;
    bool colours_ = false;
    std::vector<float> music_;
};
