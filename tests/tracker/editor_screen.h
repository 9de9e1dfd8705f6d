// Reading the editor's screen in a test terminal, and moving its cursor by
// what the screen says: the status line's row and track, the header's
// columns. Shared by the editor's program tests and the release's, which
// drive the Linux and the Windows editor the same way. Test thread only.
#pragma once

#include "tmux_session.h"

#include <string>

// The line of the screen that holds text, or an empty string.
std::string line_with(const std::string& screen, const std::string& text);
// The row the status line shows, or -1.
int status_row(const std::string& screen);
// The track under the cursor, as the status line names it.
std::string status_track(const std::string& screen);
// Whether the header line names every track in the demo's order.
bool columns_in_demo_order(const std::string& screen);
// Moves the cursor column by column until it stands on the track, checking each step on the screen.
bool go_to_track(const TmuxSession& editor, const std::string& name);
// Moves the cursor row by row until the status line shows the row (paused, each move seeks the demo).
bool go_to_row(const TmuxSession& editor, int row);
