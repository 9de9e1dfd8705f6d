// When this demo ends by itself, for whoever plays it without a window (the
// capture): at the first row at which its "exit" track asks for the end, as
// the scene's update ends it, and never once that track's last key is behind
// it (past the last key a track holds its value). A new demo with another
// end rule changes this file. Main thread only, as the timer is.
#pragma once

#include "sync_timer.h"

namespace demo_end {

// Whether the demo ends at the timer's row.
bool ends_now(SyncTimer& timer);
// The row after which the demo can no longer end by itself.
double last_row_it_may_end(SyncTimer& timer);

} // namespace demo_end
