// The sync device: the registry of every sync track by name, and the tracker
// connection and player through which the tracker reaches them. A track is
// filled on first use, from the tracker when connected, else from its track
// file through load_track_file, which the live build's tracker link calls
// too (track_file.h is the layer below). The device owns its tracks, their
// keys, the tracker connection and, once attached, the saver that writes its
// tracks off the caller's thread. The connection's own operations (sending
// a message, asking for a track, dropping it) are here; the greeting and the
// exchange of every frame are the protocol's (protocol.h), above it. Main
// thread only.
#pragma once

#include "sync/track.h"
#include "sync/track_file.h"
#include "sync/track_saver.h"
#include "sync/tracker_wire.h"

#include <cstddef>
#include <cstdint>

// A stream connection to the tracker; each function takes the device's ctxt first.
struct TrackerTransport {
    // Never waits. Positive when an asked-for direction is ready; then sets
    // each asked-for flag nonzero when ready and 0 when not.
    int (*poll)(void* ctxt, int* res_readable, int* res_writeable);
    // Bytes taken, or negative on error.
    int (*send)(void* ctxt, const char* bytes, int length);
    // Waits for data; bytes received, 0 when the peer has closed, negative on error.
    int (*recv)(void* ctxt, char* buffer, int length);
    // Closes the connection and releases ctxt.
    void (*close)(void* ctxt);
};

// The player that the tracker drives; each function takes the caller's param first.
struct PlayerCallbacks {
    void (*set_paused)(void* param, int flag);
    void (*seek_row)(void* param, int32_t row);
    int (*query_playing)(void* param);
};

struct SyncDevice {
    char* base;         // escaped base name, prefix of every track file name
    SyncTrack** tracks; // in creation order; the index is the track's id towards the tracker
    size_t track_count;
    int32_t last_sent_row;      // last row reported to the tracker, -1 at first
    TrackerTransport transport; // set while a connection is attached
    void* ctxt;                 // the transport's context; null while not connected
    TrackFileFunctions file_functions;
    // Writes the tracker's saves off the caller's thread once attached
    // (owned); null: they are written at once, on the caller's thread.
    TrackSaver* saver;
};

// Null for a null base, a base starting with '/', or lack of memory.
SyncDevice* create_sync_device(const char* base);
// Drops an open connection, finishes the saver's saves and releases every track.
void destroy_sync_device(SyncDevice* device);

// Index of the track of that name, or -1.
int32_t find_track(const SyncDevice* device, const char* name);
// Registers a new empty track (the name must not exist yet); its index, or -1.
int32_t add_track(SyncDevice* device, const char* name);
// The named track, registered and filled (from the tracker when connected,
// else from its file) on first use; null only when it cannot be created.
SyncTrack* get_track(SyncDevice* device, const char* name);

// Fills the track from its file under the device's base (track_file.h's
// read_track_file). -1, with the track unchanged, when the file cannot be
// opened or is not a well-formed track file, or memory runs out; a file that
// is there but was not taken in is named on the standard error stream with
// why, a missing one is silent.
int load_track_file(SyncDevice* device, SyncTrack* track);
// Writes every track in registry order (track_file.h's save_tracks): a track
// that cannot be written is named and keeps its previous file, and the
// tracks after it are still written; -1 when any failed.
int save_all_tracks(SyncDevice* device);
// Saves every track as the tracker's save command asks: queued on the saver
// when one is attached, else (or when memory for the snapshot runs out)
// written at once.
int save_all_tracks_soon(SyncDevice* device);

// Sends a message to the tracker, one send per field as the wire lays it
// out; -1 when not connected or a field did not go whole (the connection is
// left for the caller to drop).
int send_tracker_message(SyncDevice* device, const tracker_wire::Message& message);
// Asks the tracker for the track's keys; -1 with the connection dropped.
int request_track(SyncDevice* device, const SyncTrack* track);
// Closes the connection; the device stays unconnected from then on.
void drop_connection(SyncDevice* device);
