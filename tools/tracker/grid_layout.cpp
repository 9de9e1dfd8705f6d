#include "grid_layout.h"

#include "column_names.h"

#include <algorithm>
#include <numeric>
#include <utility>

size_t GridLayout::column_at(int x) const
{
    size_t column = columns.front().column;
    for (const Column& c : columns) {
        if (x >= c.x) {
            column = c.column;
        }
    }
    return column;
}

std::vector<std::string> GridLayouter::header_names(const Document& document,
                                                    const std::vector<Editor::ShownColumn>& shown)
{
    std::vector<std::string> names;
    names.reserve(shown.size());
    for (const Editor::ShownColumn& s : shown) {
        const Column& column = document.columns()[s.column];
        names.push_back(!s.group.empty()
                            ? "▸" + s.group + " (" + std::to_string(s.tracks) + ")"
                            : std::string(column.refused ? "!" : "") + column.track->name + (column.dirty ? "*" : ""));
    }
    return names;
}

GridLayout GridLayouter::lay_out(const std::vector<Editor::ShownColumn>& shown, std::vector<std::string> names,
                                 size_t cursor_column, int32_t cursor_row, Room room)
{
    GridLayout grid;
    grid.rows = room.rows;
    // Scrolls only as far as needed to keep the cursor in view.
    top_row_ = std::clamp(top_row_, std::max(0, cursor_row - room.rows + 1), cursor_row);
    grid.top_row = top_row_;
    grid.left = (room.music ? GridLayout::MUSIC_WIDTH : 0) + GridLayout::ROW_NUMBER_WIDTH;
    const size_t columns = shown.size();

    // The headers take a sort of every name: made again only when a name changed.
    // The headers before the last change are kept too, so unfolding what was
    // just folded (or the other way) costs no sort.
    if (names != headers_.names && names == earlier_headers_.names) {
        std::swap(headers_, earlier_headers_);
    } else if (names != headers_.names) {
        earlier_headers_ = std::move(headers_);
        headers_ = Headers{std::move(names), {}, {}, {}};
        headers_.wide = column_headers(headers_.names, GridLayout::WIDEST_NAME);
        for (const std::string& header : headers_.wide) {
            headers_.wide_widths.push_back(
                std::max(GridLayout::COLUMN_WIDTH, static_cast<int>(cell_count(header)) + 1));
        }
    }
    const bool wide =
        grid.left + std::accumulate(headers_.wide_widths.begin(), headers_.wide_widths.end(), 0) <= room.width;
    if (!wide && headers_.narrow.empty()) {
        headers_.narrow = column_headers(headers_.names, GridLayout::COLUMN_WIDTH - 1);
    }
    const std::vector<std::string>& headers = wide ? headers_.wide : headers_.narrow;
    const size_t visible =
        wide ? columns : static_cast<size_t>(std::max(1, (room.width - grid.left) / GridLayout::COLUMN_WIDTH));
    // Scrolls sideways only as far as the cursor needs, and back once everything fits.
    first_column_ = std::min(first_column_, columns > visible ? columns - visible : 0);
    first_column_ =
        std::clamp(first_column_, cursor_column >= visible ? cursor_column - visible + 1 : 0, cursor_column);
    const size_t last_column = std::min(columns, first_column_ + visible);
    for (size_t c = first_column_, x = static_cast<size_t>(grid.left); c < last_column; ++c) {
        const int width = wide ? headers_.wide_widths[c] : GridLayout::COLUMN_WIDTH;
        grid.columns.push_back({c, shown[c].column, static_cast<int>(x), width, headers[c]});
        x += static_cast<size_t>(width);
    }
    return grid;
}
