// The sync device: the registry of every sync track by name, the track files
// it reads them from and writes them to, and the records through which the
// tracker connection (protocol.h) and the player are reached. The device owns
// its tracks, their keys and the tracker connection. Main thread only.
#pragma once

#include "sync/track.h"
#include "sync/track_saver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// How track files are read (fopen, fread and fclose).
struct TrackFileFunctions {
    FILE* (*open)(const char* path, const char* mode);
    size_t (*read)(void* buffer, size_t size, size_t count, FILE* stream);
    int (*close)(FILE* stream);
};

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

// Letters, digits and ". / _" kept, any other byte as "-XX"; at most 259
// characters, never cutting an escape. Valid until the next call.
const char* escape_name(const char* text);
// base "_" escaped-name ".track", at most 259 characters. Valid until the next call.
const char* track_file_name(const char* base, const char* track_name);
// Creates every directory of the path before its last '/'; -1 when one
// cannot be created or a component exists as something else.
int make_parent_dirs(const char* path);

// Fills the track from its file. -1, with the track unchanged, when the file
// cannot be opened or is not a well-formed track file, or memory runs out.
int load_track_file(SyncDevice* device, SyncTrack* track);
// The same, saying why a file that is there was not taken in: words that
// follow the file's name ("is not a track file: it ends after 2 of the 3 keys
// it announces"), written into reason (reason_size bytes, NUL-terminated).
// reason is left empty when the file was taken in or there is none.
int read_track_file(SyncDevice* device, SyncTrack* track, char* reason, size_t reason_size);
// The same, naming on the standard error stream a file that is there but was
// not taken in, with why; a missing file is silent (the track keeps its keys).
int take_track_file(SyncDevice* device, SyncTrack* track);
// The size of the track's file, and its bytes (track_file_size of them).
size_t track_file_size(const SyncTrack* track);
void encode_track_file(const SyncTrack* track, unsigned char* bytes);
// Replaces the file at path with the track's keys, whole or not at all
// (platform_files.h): on -1 any previous file is left whole.
int write_track_file(const SyncTrack* track, const char* path);
// Replaces the file at path with the bytes, making its folders first, whole
// or not at all; a failure is named on the standard error stream with why.
int save_track_bytes(const char* path, const unsigned char* bytes, size_t size);
// Writes every track in registry order. A track that cannot be written is
// named on the standard error stream and keeps its previous file, and the
// tracks after it are still written: -1 when any failed.
int save_all_tracks(SyncDevice* device);
