// bench_save_stall: how long the tracker's save command holds up a frame.
// A sync device with the demo's seven tracks (300 keys each) is driven by an
// in-memory tracker connection that asks it to save on every tenth frame; each frame's
// update_device is timed, as the frame loop would see it. Saves written at
// once on the frame's thread and saves handed to the device's saver are
// taken in turns, frames paced at 60 a second, so load on the machine (run a
// build beside it) falls on both alike.
//   bench_save_stall [SAVES]     (default 20 saves of each kind)
// Writes into a fresh folder under the temporary directory, removed at the end.
#include "demo_content.h"
#include "demo_tracks.h"
#include "sync/device.h"
#include "sync/memory_transport.h"
#include "sync/protocol.h"
#include "sync/track_saver.h"
#include "sync/tracker_wire.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int FRAMES_PER_SAVE = 10;
// Frames come at 60 a second, so a save has the time between them to finish.
constexpr std::chrono::microseconds FRAME_TIME{16667};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int saves = argc > 1 ? std::atoi(argv[1]) : 20;
    if (saves <= 0) {
        std::fprintf(stderr, "usage: bench_save_stall [SAVES]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "pixora-save-stall-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_save_stall: cannot make a folder");
        return 1;
    }
    const fs::path folder = pattern;
    fs::current_path(folder);

    SyncDevice* device = create_sync_device(demo_content::TRACK_BASE);
    MemoryConnection tracker;
    memory_send_bytes(&tracker, tracker_wire::EDITOR_GREETING);
    if (!device || attach_greeted_transport(device, memory_transport, &tracker) != 0) {
        std::fprintf(stderr, "bench_save_stall: cannot set up the device\n");
        return 1;
    }
    for (const char* name : demo_content::TRACK_NAMES) {
        SyncTrack* track = get_track(device, name);
        for (int32_t row = 0; row < 300; ++row) {
            put_key(track, {row, static_cast<float>(row) * 0.01f, Linear});
        }
    }
    TrackSaver* saver = create_track_saver();

    std::vector<double> held[2]; // [0]: written at once, [1]: through the saver
    std::vector<double> plain;
    for (int frame = 0; frame < saves * 2 * FRAMES_PER_SAVE; ++frame) {
        const bool saving = frame % FRAMES_PER_SAVE == 0;
        const int kind = frame / FRAMES_PER_SAVE % 2;
        device->saver = kind == 1 ? saver : nullptr;
        if (saving) {
            memory_send_message(&tracker, tracker_wire::save_all_message());
        }
        const auto start = std::chrono::steady_clock::now();
        update_device(device, frame, nullptr, nullptr);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (saving ? held[kind] : plain).push_back(ms);
        std::this_thread::sleep_until(start + FRAME_TIME);
    }
    device->saver = nullptr;
    destroy_track_saver(saver);
    destroy_sync_device(device);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);

    std::printf("frames holding a save (7 track files of 300 keys), %d each:\n", saves);
    std::printf("  written at once:    longest %8.3f ms, median %8.3f ms\n",
                *std::max_element(held[0].begin(), held[0].end()), median(held[0]));
    std::printf("  through the saver:  longest %8.3f ms, median %8.3f ms\n",
                *std::max_element(held[1].begin(), held[1].end()), median(held[1]));
    std::printf("frames without a save: longest %.3f ms\n", *std::max_element(plain.begin(), plain.end()));
    return 0;
}
