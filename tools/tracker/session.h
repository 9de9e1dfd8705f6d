// One turn of the editor's session: hands what the server heard from the
// demo (greeting, track requests, row reports, a drop) to the editor model.
// Main thread only.
#pragma once

#include "editor.h"
#include "tracker_server.h"

// Polls the server once, without waiting, and forwards every event to the
// editor; whether there was any (the screen is drawn again only then).
bool serve_demo(TrackerServer& server, Editor& editor);
