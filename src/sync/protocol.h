// The tracker protocol: greeting the tracker editor, requesting tracks, and
// the per-frame exchange that applies its key edits, seeks, pauses and save
// requests and reports the row back. It reaches the tracker only through the
// device's connection (device.h, which also asks for tracks and drops the
// connection); any failure drops the connection for good and never touches
// the tracks' keys. Main thread only.
#pragma once

#include "sync/device.h"

#include <cstdint>

// Opens a TCP connection to host:port and greets the tracker; 0 when
// connected, -1 otherwise (the device then stays unconnected).
int connect_tracker(SyncDevice* device, const char* host, uint16_t port);
// Takes over an open connection (dropping any previous one) and greets through it.
int attach_transport(SyncDevice* device, TrackerTransport transport, void* ctxt);
// The same for a connection on which the caller has sent the greeting itself
// and seen the tracker's reply arrive, so a player never waits on a tracker
// that is slow to answer.
int attach_greeted_transport(SyncDevice* device, TrackerTransport transport, void* ctxt);
// Exchanges greetings, then discards every track's keys and requests each
// track again; -1 with the connection dropped on any failure.
int greet_tracker(SyncDevice* device);
// Handles every pending tracker command, then reports row while the player
// plays and the row changed. 0, or -1 when not connected or the connection
// was dropped during this call. callbacks may be null.
int update_device(SyncDevice* device, int32_t row, const PlayerCallbacks* callbacks, void* param);
