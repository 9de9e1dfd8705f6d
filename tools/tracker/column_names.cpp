#include "column_names.h"

#include "utf8.h"

#include <algorithm>
#include <unordered_map>

namespace {

const std::string ELLIPSIS = "\u2026";

// The UTF-8 characters of a text, one string each.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8_glyph_length(text, i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, size_t from, size_t count)
{
    std::string out;
    for (size_t i = from; i < from + count && i < parts.size(); ++i) {
        out += parts[i];
    }
    return out;
}

// The start, "…", and a window of the name beginning at `at` that ends the
// header; "…" again when the window stops short of the name's end.
std::string with_window(const std::vector<std::string>& name, size_t width, size_t head, size_t at)
{
    const size_t room = width - head - 1;
    if (at + room >= name.size()) {
        return join(name, 0, head) + ELLIPSIS + join(name, name.size() - room, room);
    }
    return join(name, 0, head) + ELLIPSIS + join(name, at, room - 1) + ELLIPSIS;
}

size_t head_of(size_t width)
{
    return std::min<size_t>(6, width / 2);
}

} // namespace

size_t cell_count(const std::string& text)
{
    return characters(text).size();
}

std::string shorten_name(const std::string& name, size_t width)
{
    const std::vector<std::string> cells = characters(name);
    if (cells.size() <= width) {
        return name;
    }
    if (width < 3) {
        return join(cells, 0, width);
    }
    return with_window(cells, width, head_of(width), cells.size());
}

std::vector<std::string> column_headers(const std::vector<std::string>& names, size_t width)
{
    std::vector<std::string> headers;
    for (const std::string& name : names) {
        headers.push_back(shorten_name(name, width));
    }
    if (width < 3) {
        return headers;
    }
    std::unordered_map<std::string, std::vector<size_t>> alike;
    for (size_t i = 0; i < headers.size(); ++i) {
        alike[headers[i]].push_back(i);
    }
    const size_t head = head_of(width);
    for (auto& [header, group] : alike) {
        if (group.size() < 2) {
            continue;
        }
        // Each name shows a window from where it first differs from any other
        // of the group. In sorted order that is where it differs from a
        // neighbour, so a group of any size takes a sort and no more.
        std::vector<std::vector<std::string>> cells;
        for (const size_t i : group) {
            cells.push_back(characters(names[i]));
        }
        std::vector<size_t> order(group.size());
        for (size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a] < cells[b]; });
        const auto shared = [&](size_t a, size_t b) {
            const auto diff = std::mismatch(cells[a].begin(), cells[a].end(), cells[b].begin(), cells[b].end());
            return static_cast<size_t>(diff.first - cells[a].begin());
        };
        for (size_t k = 0; k < order.size(); ++k) {
            size_t at = 0;
            if (k > 0) {
                at = std::max(at, shared(order[k], order[k - 1]));
            }
            if (k + 1 < order.size()) {
                at = std::max(at, shared(order[k], order[k + 1]));
            }
            headers[group[order[k]]] = with_window(cells[order[k]], width, head, std::max(at, head));
        }
    }
    return headers;
}
