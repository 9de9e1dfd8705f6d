// The headers of the grid's columns: a track's name in the cells its column
// has, whole when it fits, else with its middle giving way to "…" so that its
// start and, with the larger share, its end still show, and names that would
// read the same made to differ where the names do. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The name in at most width cells (one cell a UTF-8 character).
std::string shorten_name(const std::string& name, size_t width);
// Each name in at most width cells, no two headers alike where the names differ.
std::vector<std::string> column_headers(const std::vector<std::string>& names, size_t width);
// The cells a text takes (its UTF-8 characters).
size_t cell_count(const std::string& text);
