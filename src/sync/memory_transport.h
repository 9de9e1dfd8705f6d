// A tracker connection held in memory, for the fuzz targets, the benchmarks
// and the tests that need no socket: what the tracker sends waits in
// `incoming` until the device receives it, what the device sends collects in
// `outgoing`. A receive takes what is there, up to the length asked, as a
// socket's does; with nothing there it gives 0, the end of the stream. Close
// only marks the connection closed: its owner keeps it. One thread.
#pragma once

#include "sync/device.h"
#include "sync/tracker_wire.h"

#include <cstddef>
#include <string>
#include <string_view>

struct MemoryConnection {
    std::string incoming; // from the tracker, from `received` on not yet taken
    size_t received = 0;
    std::string outgoing; // from the device
    bool closed = false;
};

// The transport whose context is a MemoryConnection.
extern const TrackerTransport memory_transport;

// The tracker sends bytes, or one message, to the device.
void memory_send_bytes(MemoryConnection* connection, std::string_view bytes);
void memory_send_message(MemoryConnection* connection, const tracker_wire::Message& message);
