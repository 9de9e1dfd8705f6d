// The grid's layout without a terminal: every column as wide as its name when
// all fit so, else the standard width; the grid scrolls, sideways and down,
// only as far as the cursor needs, and back once everything fits.
#include "grid_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tracks(size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        names.push_back("t" + std::to_string(i));
    }
    return names;
}

// "top 6: 3@8+12:t3 4@20+12:t4": the row on the first line, then each column
// on screen as its place among the shown ones, x, width and header.
std::string text_of(const GridLayout& grid)
{
    std::string text = "top " + std::to_string(grid.top_row) + ":";
    for (const GridLayout::Column& c : grid.columns) {
        text +=
            " " + std::to_string(c.shown) + "@" + std::to_string(c.x) + "+" + std::to_string(c.width) + ":" + c.header;
    }
    return text;
}

TEST(GridLayout, ScrollsOnlyAsFarAsTheCursorNeeds)
{
    // A 20-cell name, and a 31-cell one that gives way in its middle.
    const std::vector<std::string> long_names = {"a", "twenty_cells_long_ab", "scene2.camera.target.position.x"};
    struct Turn {
        size_t column; // the shown column the cursor is on
        int32_t row;
        int width;
    };
    const struct {
        const char* what;
        std::vector<std::string> names;
        bool music;
        std::vector<Turn> turns; // laid out in turn, by one layouter
        const char* last;        // the last layout
    } cases[] = {
        {"every column as wide as its name",
         long_names,
         false,
         {{0, 0, 80}},
         "top 0: 0@8+12:a 1@20+21:twenty_cells_long_ab 2@41+25:scene2…target.position.x"},
        {"exactly as wide is wide enough",
         long_names,
         false,
         {{0, 0, 66}},
         "top 0: 0@8+12:a 1@20+21:twenty_cells_long_ab 2@41+25:scene2…target.position.x"},
        {"one cell less: the standard width",
         long_names,
         false,
         {{0, 0, 65}},
         "top 0: 0@8+12:a 1@20+12:twent…ng_ab 2@32+12:scene…ion.x"},
        {"the music's bar moves the columns and takes room",
         tracks(3),
         true,
         {{0, 0, 44}},
         "top 0: 0@10+12:t0 1@22+12:t1"},
        {"right until the cursor's column shows",
         tracks(10),
         false,
         {{5, 0, 44}},
         "top 0: 3@8+12:t3 4@20+12:t4 5@32+12:t5"},
        {"back within the view: no scroll",
         tracks(10),
         false,
         {{5, 0, 44}, {4, 0, 44}},
         "top 0: 3@8+12:t3 4@20+12:t4 5@32+12:t5"},
        {"left of the view: the cursor's column first",
         tracks(10),
         false,
         {{5, 0, 44}, {1, 0, 44}},
         "top 0: 1@8+12:t1 2@20+12:t2 3@32+12:t3"},
        {"a wider screen scrolls back as far as the columns allow",
         tracks(10),
         false,
         {{9, 0, 44}, {9, 0, 68}},
         "top 0: 5@8+12:t5 6@20+12:t6 7@32+12:t7 8@44+12:t8 9@56+12:t9"},
        {"no room for one: the cursor's column alone", tracks(10), false, {{4, 0, 10}}, "top 0: 4@8+12:t4"},
        {"down until the cursor's row shows", tracks(1), false, {{0, 15, 80}}, "top 6: 0@8+12:t0"},
        {"up within the view: no scroll", tracks(1), false, {{0, 15, 80}, {0, 10, 80}}, "top 6: 0@8+12:t0"},
        {"above the view: the cursor's row first", tracks(1), false, {{0, 15, 80}, {0, 3, 80}}, "top 3: 0@8+12:t0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Editor::ShownColumn> shown;
        for (size_t i = 0; i < c.names.size(); ++i) {
            shown.push_back({i, "", 1});
        }
        GridLayouter layouter;
        GridLayout grid;
        for (const Turn& turn : c.turns) {
            grid = layouter.lay_out(shown, c.names, turn.column, turn.row, {10, turn.width, c.music});
        }
        EXPECT_EQ(text_of(grid), c.last);
    }
}

} // namespace
