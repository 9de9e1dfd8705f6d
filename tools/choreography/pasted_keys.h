// Keys pasted into the editor as choreography text (what the editor's copy
// puts on the system clipboard, a file's lines, a chat's): read by the
// choreography's own reader, then moved so that the first line's key lands
// on the row pasted at. Plain values; any thread.
#pragma once

#include "choreography.h"

#include <string>
#include <vector>

struct PastedKeys {
    std::vector<ChoreographyTrack> tracks; // each with its keys moved, sorted by row
    // Why nothing is to be set ("line 3: 'x' is not a number"); empty when the keys are good.
    std::string error;
};

// The keys of the text, moved so that its first line's (first) key stands at
// row `at`; every moved key must stay within 0 to LAST_ROW. Comments and
// blank lines are allowed; a text without keys is a mistake too.
PastedKeys read_pasted_keys(const std::string& text, int32_t at);
