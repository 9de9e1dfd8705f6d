// Where the editor's grid goes on a screen of cells, worked out before
// anything is painted (terminal_view.h paints it): which of the shown columns
// are on screen, their headers, widths and x positions, the row on the first
// line, and the column the mouse is on. Every column is as wide as its name
// when all fit so, else the standard width with each name giving way in its
// middle; the grid scrolls, down and sideways, only as far as the cursor
// needs. Knows no terminal, so tests lay it out directly. Main thread only.
#pragma once

#include "document.h"
#include "editor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The grid as laid out once.
struct GridLayout {
    // ">12345◆ ": the demo's row, the number, a bookmark.
    static constexpr int ROW_NUMBER_WIDTH = 8;
    // The music's bar and a space.
    static constexpr int MUSIC_WIDTH = 2;
    // A column's cells: one space, its text, one space.
    static constexpr int COLUMN_WIDTH = 12;
    // A column as wide as its name, up to this, when every column fits so.
    static constexpr int WIDEST_NAME = 24;

    // A shown column on screen.
    struct Column {
        size_t shown = 0;   // which of the shown columns it is
        size_t column = 0;  // the document's column it shows (a folded group's first track's)
        int x = 0;          // its first cell
        int width = 0;      // its cells, the space after its header included
        std::string header; // its name as its width has room for
    };
    int rows = 0;                // lines of cells, below the line of headers
    int left = 0;                // where the columns start: past the music and the row numbers
    int32_t top_row = 0;         // the row on the first line of cells
    std::vector<Column> columns; // left to right

    // The document's column of the one at x: left of the columns, the
    // first; right of them, the last. Only while there are columns.
    size_t column_at(int x) const;
};

// Lays the grid out draw after draw, keeping what one layout leaves the
// next: the scroll, and the headers made for the names.
class GridLayouter {
public:
    // What the grid has room for: lines of cells below the headers, cells
    // across, and whether the music's bar stands left of the row numbers.
    struct Room {
        int rows = 1;
        int width = 0;
        bool music = false;
    };
    // The layout of the shown columns, with their names (header_names),
    // that keeps the cursor (a shown column and a row) in view.
    GridLayout lay_out(const std::vector<Editor::ShownColumn>& shown, std::vector<std::string> names,
                       size_t cursor_column, int32_t cursor_row, Room room);
    // The name each shown column's header gives: a track's, with "!" before
    // it when its file was refused and "*" after it when changed; a folded
    // group's, with its count of tracks.
    static std::vector<std::string> header_names(const Document& document,
                                                 const std::vector<Editor::ShownColumn>& shown);

private:
    int32_t top_row_ = 0;
    size_t first_column_ = 0;
    // The column headers for the names last laid out, in both widths (the
    // narrow ones made when first needed), and the wide ones' widths.
    struct Headers {
        std::vector<std::string> names;
        std::vector<std::string> wide;
        std::vector<int> wide_widths;
        std::vector<std::string> narrow;
    };
    Headers headers_;
    Headers earlier_headers_;
};
