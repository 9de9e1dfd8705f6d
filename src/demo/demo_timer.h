// The sync timer with the demo's own track base and tracker address from the
// content list: the one the program makes at start-up, which tries once to
// reach the tracker, and the one the tools play from the track files alone.
// Main thread.
#pragma once

#include "sync_timer.h"

#include <cstdint>
#include <memory>

// The demo's track base and tracker address.
std::unique_ptr<SyncTimer> create_sync_timer(uint32_t rows_per_second);
// The demo's rate and track base, playing from the track files alone: no tracker is asked for.
std::unique_ptr<SyncTimer> create_offline_sync_timer();
