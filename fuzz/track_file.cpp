// Fuzzes the track-file reader: the input is the whole file, served from
// memory through the device's file functions. A file that loads must leave
// keys in strictly increasing rows, and every lookup over them must stay defined.
#include "sync/device.h"

#include <cstdio>
#include <cstdlib>

namespace {

const uint8_t* input;
size_t input_size;

FILE* open_input(const char*, const char*)
{
    return input_size == 0 ? nullptr : fmemopen(const_cast<uint8_t*>(input), input_size, "rb");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    input = data;
    input_size = size;
    SyncDevice* device = create_sync_device("fuzz");
    if (!device) {
        return 0;
    }
    device->file_functions.open = open_input;
    const int32_t index = add_track(device, "track");
    if (index < 0) {
        destroy_sync_device(device);
        return 0;
    }
    SyncTrack* track = device->tracks[index];
    if (load_track_file(device, track) == 0) {
        for (int32_t i = 1; i < track->key_count; ++i) {
            if (track->keys[i].row <= track->keys[i - 1].row) {
                std::abort(); // the reader promised sorted keys
            }
        }
        for (int32_t i = 0; i < track->key_count; ++i) {
            const double row = track->keys[i].row;
            value_at(track, row - 0.5);
            value_at(track, row);
            value_at(track, row + 0.25);
        }
        value_at(track, -1e12);
        value_at(track, 1e12);
    }
    destroy_sync_device(device);
    return 0;
}
