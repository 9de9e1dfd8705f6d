// Fuzzes the demo's side of the tracker protocol: after the tracker's greeting
// the input is everything the tracker sends, fed to update_device through a
// transport that reads from memory. Track files that SAVE_ALL writes land in a
// scratch directory. Whatever arrives, the tracks must keep sorted keys.
#include "sync/protocol.h"
#include "sync/wire_format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct MemoryStream {
    std::string bytes;
    size_t at = 0;
};

int memory_poll(void* ctxt, int* readable, int* writeable)
{
    const auto* stream = static_cast<MemoryStream*>(ctxt);
    if (readable) {
        *readable = stream->at < stream->bytes.size();
    }
    if (writeable) {
        *writeable = 1;
    }
    return (readable && *readable) || writeable ? 1 : 0;
}

int memory_send(void*, const char*, int length)
{
    return length;
}

// Like a socket: what is there, up to length; 0 once the peer has nothing more.
int memory_recv(void* ctxt, char* buffer, int length)
{
    auto* stream = static_cast<MemoryStream*>(ctxt);
    const size_t n = std::min(static_cast<size_t>(length), stream->bytes.size() - stream->at);
    std::memcpy(buffer, stream->bytes.data() + stream->at, n);
    stream->at += n;
    return static_cast<int>(n);
}

void memory_close(void*)
{
}

const TrackerTransport memory_transport = {memory_poll, memory_send, memory_recv, memory_close};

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
    MemoryStream stream;
    stream.bytes = tracker_wire::EDITOR_GREETING;
    stream.bytes.append(reinterpret_cast<const char*>(data), size);
    Player player;
    if (attach_transport(device, memory_transport, &stream) == 0) {
        update_device(device, 0, &callbacks, &player);
        update_device(device, player.row ^ 1, &callbacks, &player); // a row other than the last sent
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
    return 0;
}
