// Fuzzes pasted choreography text, as the editor reads a paste: the input's
// first four bytes pick the row it is pasted at, the rest is the text. Keys
// that are accepted all lie within the grid, the first line's key stands at
// that row, and the other keys keep their distance from it.
#include "pasted_keys.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) {
        return 0;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, data, 4);
    const auto at = static_cast<int32_t>(bits % (LAST_ROW + 1));
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    const PastedKeys pasted = read_pasted_keys(text, at);
    const ChoreographyText read(text);
    if (!pasted.error.empty()) {
        return 0;
    }
    if (!read.errors().empty() || pasted.tracks.size() != read.tracks().size()) {
        std::abort(); // keys from a text the reader refuses, or tracks lost
    }
    bool first_at_row = false;
    for (size_t t = 0; t < pasted.tracks.size(); ++t) {
        const auto& moved = pasted.tracks[t].keys;
        const auto& written = read.tracks()[t].keys;
        if (moved.size() != written.size()) {
            std::abort();
        }
        for (size_t k = 0; k < moved.size(); ++k) {
            if (moved[k].row < 0 || moved[k].row > LAST_ROW ||
                moved[k].row - written[k].row != moved[0].row - written[0].row) {
                std::abort(); // a key outside the grid, or moved by another distance
            }
            first_at_row = first_at_row || moved[k].row == at;
        }
    }
    if (!first_at_row) {
        std::abort(); // no key landed at the row pasted at
    }
    return 0;
}
