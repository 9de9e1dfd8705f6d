// The live build's platform: SDL video, a resizable window of the asked size
// (or fullscreen) and SDL audio, and a watch that notes the window's close
// request, which the demo's event poll would otherwise discard. Main thread.
#pragma once

#include "gfx/gfx.h"
#include "live_options.h"

// False after a message when video or the window cannot be had; without audio
// it goes on, silent, after a message.
bool init_live_window(Gfx& gfx, const LiveOptions& options);
// True once the window's close button (or the system's quit request) was used.
bool close_requested();
