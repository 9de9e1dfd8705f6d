#include "sync_timer.h"

#include "sync/protocol.h"

#include <cassert>

namespace {

void timer_set_paused(void* param, int flag)
{
    static_cast<SyncTimer*>(param)->playing = flag == 0;
}

void timer_seek_row(void* param, int32_t row)
{
    static_cast<SyncTimer*>(param)->row = static_cast<double>(row);
}

int timer_query_playing(void* param)
{
    return static_cast<SyncTimer*>(param)->playing ? 1 : 0;
}

// The row truncated towards zero, pinned to the 32-bit range.
int32_t whole_row(double row)
{
    if (row >= 2147483647.0) {
        return INT32_MAX;
    }
    if (!(row > -2147483648.0)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(row);
}

} // namespace

SyncTimer::~SyncTimer()
{
    if (device) {
        destroy_sync_device(device);
    }
}

int SyncTimer::update(double dt)
{
    if (playing) {
        row += dt * static_cast<double>(rows_per_second);
    }
    return update_device(device, whole_row(row), &callbacks, this);
}

double SyncTimer::time() const
{
    return row / static_cast<double>(rows_per_second);
}

float SyncTimer::value(std::string_view name)
{
    assert(name.data()[name.size()] == '\0');
    const SyncTrack* track = get_track(device, name.data());
    return track ? static_cast<float>(value_at(track, row)) : 0.0f;
}

int SyncTimer::save_tracks()
{
    return save_all_tracks(device);
}

std::unique_ptr<SyncTimer> create_sync_timer(uint32_t rows_per_second, const char* base, const char* host,
                                             uint16_t port)
{
    auto timer = std::make_unique<SyncTimer>();
    timer->callbacks = PlayerCallbacks{timer_set_paused, timer_seek_row, timer_query_playing};
    timer->rows_per_second = rows_per_second;
    timer->device = create_sync_device(base);
    if (!timer->device) {
        return nullptr;
    }
    if (host) {
        // The tracker's saves are written off the frame thread (at once, should
        // the saver's thread not start).
        timer->device->saver = create_track_saver();
        // A tracker that is not running is no error: the device stays unconnected.
        connect_tracker(timer->device, host, port);
    }
    return timer;
}
