// bench_track_flood: a demo that asks the tracker editor for many tracks at
// once. It connects to the editor on 127.0.0.1 with the demo's own greeting,
// requests N tracks of distinct names, long and alike as an author's grow
// ("flood.camera.target.position.0", ...: the editor shortens them), stays
// connected for the given seconds, then leaves. It prints how long the
// requests took to send; bench/tracker/editor_load.sh uses it to give the
// editor many columns and to time how long they take to take in.
//   bench_track_flood PORT N [STAY_SECONDS]
#include "sync/device.h"
#include "sync/protocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_track_flood PORT N [STAY_SECONDS]\n");
        return 2;
    }
    const long port = std::strtol(argv[1], nullptr, 10);
    const long count = std::strtol(argv[2], nullptr, 10);
    const double stay = argc > 3 ? std::strtod(argv[3], nullptr) : 0.0;
    if (port <= 0 || port > 65535 || count < 0) {
        std::fprintf(stderr, "bench_track_flood: PORT is 1 to 65535 and N is 0 or more\n");
        return 2;
    }
    SyncDevice* device = create_sync_device("flood");
    if (!device || connect_tracker(device, "127.0.0.1", static_cast<uint16_t>(port)) != 0) {
        std::fprintf(stderr, "bench_track_flood: no editor answered on 127.0.0.1:%ld\n", port);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // The requests only: the device keeps no track of its own for them, so a
    // large N costs the editor, not this end.
    for (long i = 0; i < count; ++i) {
        std::string name = "flood.camera.target.position." + std::to_string(i);
        SyncTrack track{};
        track.name = name.data();
        if (request_track(device, &track) != 0) {
            std::fprintf(stderr, "bench_track_flood: the editor closed the connection after %ld requests\n", i);
            destroy_sync_device(device);
            return 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("sent %ld track requests in %.3f s\n", count, seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(stay));
    // What the editor sent meanwhile (its pause state on connecting) is read
    // first: a socket closed with bytes unread is reset, and the editor would
    // lose the requests it had not read yet.
    for (int i = 0; i < 20 && update_device(device, 0, nullptr, nullptr) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    destroy_sync_device(device);
    return 0;
}
