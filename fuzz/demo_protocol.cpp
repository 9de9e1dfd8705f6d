// Fuzzes the demo's side of the tracker protocol: the input is everything the
// tracker sends, its greeting first, fed to the greeting and then to
// update_device through the sync library's in-memory connection. Track files
// that SAVE_ALL writes land in a scratch directory. A greeting other than
// "hello, demo!" must leave the device unconnected; whatever arrives, the
// tracks must keep sorted keys, and each message decoded whole must encode
// back to the same bytes.
#include "sync/memory_transport.h"
#include "sync/protocol.h"
#include "sync/tracker_wire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

struct Player {
    int paused = 0;
    int32_t row = 0;
};

const PlayerCallbacks callbacks = {
    [](void* p, int flag) { static_cast<Player*>(p)->paused = flag; },
    [](void* p, int32_t row) { static_cast<Player*>(p)->row = row; },
    [](void* p) { return static_cast<Player*>(p)->paused ? 0 : 1; },
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory where there is a tmpfs: SAVE_ALL syncs every file it writes.
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string scratch = std::string(base) + "/pixora-fuzz-protocol-XXXXXX";
        if (mkdtemp(scratch.data()) && chdir(scratch.c_str()) == 0) {
            return 0;
        }
    }
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SyncDevice* device = create_sync_device("fuzz");
    if (!device) {
        return 0;
    }
    for (const char* name : {"cam.x", "exit", "phase"}) {
        add_track(device, name);
    }
    MemoryConnection tracker;
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    memory_send_bytes(&tracker, stream);
    const std::string_view greeting = tracker_wire::EDITOR_GREETING;
    const bool greeted = stream.substr(0, greeting.size()) == greeting;
    Player player;
    if (attach_transport(device, memory_transport, &tracker) == 0) {
        if (!greeted) {
            std::abort(); // a wrong greeting was taken
        }
        update_device(device, 0, &callbacks, &player);
        update_device(device, player.row ^ 1, &callbacks, &player); // a row other than the last sent
    } else if (device->ctxt) {
        std::abort(); // a failed greeting left the connection up
    }
    for (size_t t = 0; t < device->track_count; ++t) {
        const SyncTrack* track = device->tracks[t];
        for (int32_t i = 1; i < track->key_count; ++i) {
            if (track->keys[i].row <= track->keys[i - 1].row) {
                std::abort(); // an edit broke the sorted order
            }
        }
    }
    destroy_sync_device(device);

    // Every message the device's decoder takes whole encodes back to its bytes.
    for (size_t at = greeted ? greeting.size() : size; at < size;) {
        tracker_wire::Message message;
        const long n = tracker_wire::decode_message(tracker_wire::TO_DEMO, data + at, size - at, &message);
        if (n <= 0) {
            break;
        }
        uint8_t again[tracker_wire::MAX_FIXED_SIZE];
        if (tracker_wire::message_size(message) != static_cast<size_t>(n)) {
            std::abort();
        }
        tracker_wire::encode_message(message, again);
        if (std::memcmp(again, data + at, static_cast<size_t>(n)) != 0) {
            std::abort();
        }
        at += static_cast<size_t>(n);
    }
    return 0;
}
