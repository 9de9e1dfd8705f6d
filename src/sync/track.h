// Sync tracks: one named animation curve as a sorted array of keys at integer
// rows, with the lookups, edits and interpolation over it. Pure data and
// arithmetic, no input or output. A track owns its name and its key array;
// the sync device (or an editor's document) owns the track. Main thread only.
#pragma once

#include <cstdint>

// How the value travels from a key to the next one. The numbers travel on the
// wire and in track files; keys read from files may hold any other number.
enum Interpolation : int32_t {
    Hold = 0,
    Linear = 1,
    Smoothstep = 2,
    Quadratic = 3,
};

struct TrackKey {
    int32_t row;
    float value;
    Interpolation interpolation;
};

// Keys sorted by strictly increasing row; the array holds exactly key_count
// keys (null when there are none).
struct SyncTrack {
    char* name;
    TrackKey* keys;
    int32_t key_count;
};

// A new track of that name without keys; null when memory runs out.
SyncTrack* create_sync_track(const char* name);
// Releases the track, its name and its keys.
void destroy_sync_track(SyncTrack* track);

// Index of the key at exactly that row, else -(insertion point) - 1 (always negative).
int32_t search_key(const SyncTrack* track, int32_t row);
// Index of the key at that row or the last one before it; -1 before the first key.
int32_t key_at_or_before(const SyncTrack* track, int32_t row);
// Replaces the key at the key's row or inserts it; -1 (track unchanged) when memory runs out.
int put_key(SyncTrack* track, TrackKey key);
// -1 (track unchanged) when no key sits at that row or the smaller array cannot be had.
int remove_key(SyncTrack* track, int32_t row);
// The curve's value at a fractional row; 0.0 for an empty track.
double value_at(const SyncTrack* track, double row);
