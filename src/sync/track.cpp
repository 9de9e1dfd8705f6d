#include "sync/track.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

SyncTrack* create_sync_track(const char* name)
{
    SyncTrack* track = static_cast<SyncTrack*>(std::malloc(sizeof(SyncTrack)));
    if (!track) {
        return nullptr;
    }
    const size_t size = std::strlen(name) + 1;
    track->name = static_cast<char*>(std::malloc(size));
    track->keys = nullptr;
    track->key_count = 0;
    if (!track->name) {
        std::free(track);
        return nullptr;
    }
    std::memcpy(track->name, name, size);
    return track;
}

void destroy_sync_track(SyncTrack* track)
{
    std::free(track->name);
    std::free(track->keys);
    std::free(track);
}

int32_t search_key(const SyncTrack* track, int32_t row)
{
    int32_t lo = 0;
    int32_t hi = track->key_count;
    while (lo < hi) {
        // (lo + hi) / 2 without the sum overflowing.
        const int32_t mi = lo + (hi - lo) / 2;
        assert(mi < hi);
        if (track->keys[mi].row < row) {
            lo = mi + 1;
        } else if (track->keys[mi].row > row) {
            hi = mi;
        } else {
            return mi;
        }
    }
    assert(lo == hi);
    return -lo - 1;
}

int32_t key_at_or_before(const SyncTrack* track, int32_t row)
{
    const int32_t r = search_key(track, row);
    return r < 0 ? -r - 2 : r;
}

int put_key(SyncTrack* track, TrackKey key)
{
    const int32_t i = search_key(track, key.row);
    if (i >= 0) {
        track->keys[i] = key;
        return 0;
    }
    if (track->key_count == INT32_MAX) {
        return -1;
    }
    const int32_t p = -i - 1;
    const size_t count = static_cast<size_t>(track->key_count);
    void* grown = std::realloc(track->keys, (count + 1) * sizeof(TrackKey));
    if (!grown) {
        return -1;
    }
    track->keys = static_cast<TrackKey*>(grown);
    std::memmove(track->keys + p + 1, track->keys + p, (count - static_cast<size_t>(p)) * sizeof(TrackKey));
    track->keys[p] = key;
    track->key_count += 1;
    return 0;
}

int remove_key(SyncTrack* track, int32_t row)
{
    const int32_t i = search_key(track, row);
    if (i < 0) {
        return -1;
    }
    const size_t count = static_cast<size_t>(track->key_count);
    const size_t index = static_cast<size_t>(i);
    if (count == 1) {
        std::free(track->keys);
        track->keys = nullptr;
        track->key_count = 0;
        return 0;
    }
    // A fresh array rather than a shrinking realloc: if memory runs out the
    // track is left exactly as it was.
    TrackKey* kept = static_cast<TrackKey*>(std::malloc((count - 1) * sizeof(TrackKey)));
    if (!kept) {
        return -1;
    }
    std::memcpy(kept, track->keys, index * sizeof(TrackKey));
    std::memcpy(kept + index, track->keys + index + 1, (count - index - 1) * sizeof(TrackKey));
    std::free(track->keys);
    track->keys = kept;
    track->key_count -= 1;
    return 0;
}

double value_at(const SyncTrack* track, double row)
{
    if (track->key_count == 0) {
        return 0.0;
    }
    // Rows outside the 32-bit range (and NaN) must not overflow the conversion:
    // below it every track is flat at its first key, above it at its last.
    if (!(row >= -2147483648.0)) {
        return track->keys[0].value;
    }
    const int32_t whole = row >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(std::floor(row));
    const int32_t i = key_at_or_before(track, whole);
    if (i < 0) {
        return track->keys[0].value;
    }
    if (i > track->key_count - 2) {
        return track->keys[track->key_count - 1].value;
    }
    const TrackKey& k0 = track->keys[i];
    const TrackKey& k1 = track->keys[i + 1];
    // The row span in 64 bits: keys at the far ends of the row range would
    // overflow a 32-bit difference.
    const double span = static_cast<double>(static_cast<int64_t>(k1.row) - static_cast<int64_t>(k0.row));
    const double t = (row - k0.row) / span;
    const double d = static_cast<double>(k1.value - k0.value);
    switch (k0.interpolation) {
    case Hold:
        return k0.value;
    case Linear:
        return k0.value + d * t;
    case Smoothstep:
        return k0.value + d * ((t * t) * (3.0 - 2.0 * t));
    case Quadratic:
        return k0.value + d * std::pow(t, 2.0);
    }
    // Unknown interpolation numbers can come from a track file; they give a
    // flat zero segment rather than a failure.
    return 0.0;
}
