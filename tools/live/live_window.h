// The live build's platform: a resizable window of the asked size (or
// fullscreen) with SDL audio when the machine has it, and a watch that notes
// the window's close request, which the demo's event poll would otherwise
// discard. Main thread.
#pragma once

#include "gfx/platform_start.h"
#include "live_options.h"

// How pixora-live starts the platform.
PlatformStart live_start(const LiveOptions& options);
// Starts noting the window's close button (and the system's quit request).
void watch_close_requests();
// True once the window's close button (or the system's quit request) was used.
bool close_requested();
