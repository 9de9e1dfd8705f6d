#include "column_names.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

const std::string ELLIPSIS = "\u2026";

// The UTF-8 characters of a text, one string each.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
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
    std::map<std::string, std::vector<size_t>> alike;
    for (size_t i = 0; i < headers.size(); ++i) {
        alike[headers[i]].push_back(i);
    }
    for (const auto& [header, group] : alike) {
        if (group.size() < 2) {
            continue;
        }
        // Windows starting where some two of the names first differ, the
        // earliest that tells every name of the group apart.
        std::vector<std::vector<std::string>> cells;
        for (const size_t i : group) {
            cells.push_back(characters(names[i]));
        }
        std::set<size_t> starts;
        for (size_t a = 0; a < cells.size(); ++a) {
            for (size_t b = a + 1; b < cells.size(); ++b) {
                const auto diff = std::mismatch(cells[a].begin(), cells[a].end(), cells[b].begin(), cells[b].end());
                starts.insert(static_cast<size_t>(diff.first - cells[a].begin()));
            }
        }
        const size_t head = head_of(width);
        for (const size_t at : starts) {
            std::vector<std::string> tried;
            for (const auto& name : cells) {
                tried.push_back(with_window(name, width, head, std::max(at, head)));
            }
            if (std::set<std::string>(tried.begin(), tried.end()).size() == tried.size()) {
                for (size_t k = 0; k < group.size(); ++k) {
                    headers[group[k]] = tried[k];
                }
                break;
            }
        }
    }
    return headers;
}
