/*
 * Reads the text twice: once whole, for the keys of each track and any mistake, and once line by
 * line, to find the row that is to land on `at`. One offset then moves every key, so their spacing
 * stays, and a single key out of range refuses the whole paste.
 */
#include "pasted_keys.h"

#include <sstream>

PastedKeys read_pasted_keys(const std::string& text, int32_t at)
{
    const ChoreographyText read(text);
    if (!read.errors().empty()) {
        return {{}, "line " + read.errors().front()};
    }
    if (read.tracks().empty()) {
        return {{}, "no keys in the pasted text (lines such as \"cam.x 5:1 -5.5 smoothstep\")"};
    }
    // The first line that makes a key says where the text starts.
    int64_t first = 0;
    // A track's keys are sorted by row, which loses the order of the lines. With "a 8 1" above "a
    // 4 2", pasted at 20, the offset is 20 - 8 = 12 and the keys land on 20 and 16.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const ChoreographyText one(line);
        if (!one.tracks().empty() && !one.tracks().front().keys.empty()) {
            first = one.tracks().front().keys.front().row;
            break;
        }
    }
    PastedKeys pasted{read.tracks(), {}};
    const int64_t offset = static_cast<int64_t>(at) - first;
    for (ChoreographyTrack& track : pasted.tracks) {
        track.origins.clear();
        for (TrackKey& key : track.keys) {
            const int64_t row = key.row + offset;
            if (row < 0 || row > LAST_ROW) {
                return {{}, "the key of " + track.name + " at row " + std::to_string(key.row) + " would land on row " +
                            std::to_string(row) + ", outside rows 0 to " + std::to_string(LAST_ROW)};
            }
            key.row = static_cast<int32_t>(row);
        }
    }
    return pasted;
}
