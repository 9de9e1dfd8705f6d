// Fuzzes the track-file reader: the input is the whole file, served from
// memory through the reader's file functions. A file that loads must leave
// keys in strictly increasing rows, and every lookup over them must stay defined.
#include "sync/track_file.h"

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
    TrackFileFunctions files = stdio_track_files;
    files.open = open_input;
    SyncTrack* track = create_sync_track("track");
    if (!track) {
        return 0;
    }
    if (read_track_file(&files, "fuzz_track.track", track, nullptr, 0) == 0) {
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
    destroy_sync_track(track);
    return 0;
}
