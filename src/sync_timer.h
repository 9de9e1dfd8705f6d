// The demo's clock: a fractional row on the tracker's timeline that advances
// with real time while playing, the demo time derived from it, and the sync
// track values at that row by name. Owns the sync device and with it the
// tracker connection; the tracker pauses, resumes and moves the row through
// the player callbacks during update. Main thread only.
#pragma once

#include "sync/device.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct SyncTimer {
    SyncDevice* device = nullptr;
    PlayerCallbacks callbacks{};
    double row = 0.0;
    uint32_t rows_per_second = 4;
    bool playing = true;

    SyncTimer() = default;
    SyncTimer(const SyncTimer&) = delete;
    SyncTimer& operator=(const SyncTimer&) = delete;
    // Destroys the device, closing any tracker connection.
    ~SyncTimer();

    // Advances the row by dt seconds while playing, then exchanges with the
    // tracker; 0, or -1 when no tracker connection is up.
    int update(double dt);
    // row / rows_per_second, in seconds.
    double time() const;
    // The named track's value at the current fractional row; name's
    // characters must be followed by a NUL. 0.0 if the track cannot be created.
    float value(std::string_view name);
    // Writes every track to its file; 0, or -1 at the first that fails.
    int save_tracks();
};

// A playing timer at row 0 whose device has the given base and has made its
// one connection attempt to host:port; a null host makes no attempt. Null
// when the device cannot be created (a null base or one starting with '/').
std::unique_ptr<SyncTimer> create_sync_timer(uint32_t rows_per_second, const char* base, const char* host,
                                             uint16_t port);
