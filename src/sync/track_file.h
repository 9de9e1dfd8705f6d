// Track files: one a track, named from a base name and the track's escaped
// name, holding its key count and keys (little-endian: a 32-bit count, then
// per key a 32-bit row, the value's 32 bits and one interpolation byte).
// Reading one into a track (checked: a file cut short, or with bytes after
// its keys or rows out of order, is refused with why), writing one whole or
// not at all (platform_files.h), and saving a set of tracks. Below the sync
// device, whose load_track_file reads a track's file by the track's name and
// names a refusal; the saver, the editor, the generators, the live build's
// file watch and the fuzz target use this layer directly and report refusals
// their own way. Main thread only, but for save_track_bytes, which the
// saver's thread calls.
#pragma once

#include "sync/track.h"

#include <cstddef>
#include <cstdio>

// How track files are read (fopen, fread and fclose; a test may give others).
struct TrackFileFunctions {
    FILE* (*open)(const char* path, const char* mode);
    size_t (*read)(void* buffer, size_t size, size_t count, FILE* stream);
    int (*close)(FILE* stream);
};

// The C runtime's: fopen, fread and fclose.
extern const TrackFileFunctions stdio_track_files;

// Letters, digits and ". / _" kept, any other byte as "-XX"; at most 259
// characters, never cutting an escape. Valid until the next call.
const char* escape_name(const char* text);
// base "_" escaped-name ".track", at most 259 characters. Valid until the next call.
const char* track_file_name(const char* base, const char* track_name);

// Fills the track from the file at path. -1, with the track unchanged, when
// the file cannot be opened or is not a well-formed track file, or memory
// runs out; then a file that is there but was not taken in has why written
// into reason (reason_size bytes, NUL-terminated; words that follow the
// file's name: "is not a track file: it ends after 2 of the 3 keys it
// announces"), which is left empty when there is no file. reason may be null.
int read_track_file(const TrackFileFunctions* files, const char* path, SyncTrack* track, char* reason,
                    size_t reason_size);

// The size of the track's file, and its bytes (track_file_size of them).
size_t track_file_size(const SyncTrack* track);
void encode_track_file(const SyncTrack* track, unsigned char* bytes);
// Replaces the file at path with the track's keys, making its folders first,
// whole or not at all: on -1 any previous file is left whole.
int write_track_file(const SyncTrack* track, const char* path);
// Replaces the file at path with the bytes, making its folders first, whole
// or not at all; a failure is named on the standard error stream with why.
int save_track_bytes(const char* path, const unsigned char* bytes, size_t size);
// Writes each track, in order, to its file under the base. A track that
// cannot be written is named on the standard error stream and keeps its
// previous file, and the tracks after it are still written: -1 when any failed.
int save_tracks(const char* base, SyncTrack* const* tracks, size_t count);
