#include "sync/protocol.h"

#include "base/byte_order.h"
#include "sync/tcp.h"
#include "sync/wire_format.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tracker_wire;

// Every field goes out in one send and comes in with one receive, and only
// the whole field counts as success.
bool send_field(SyncDevice* device, const void* bytes, int length)
{
    assert(length > 0);
    return device->transport.send(device->ctxt, static_cast<const char*>(bytes), length) == length;
}

bool recv_field(SyncDevice* device, void* buffer, int length)
{
    assert(length > 0);
    return device->transport.recv(device->ctxt, static_cast<char*>(buffer), length) == length;
}

bool send_be32(SyncDevice* device, uint32_t word)
{
    unsigned char bytes[4];
    byte_order::write_be32(bytes, word);
    return send_field(device, bytes, sizeof bytes);
}

bool recv_be32(SyncDevice* device, uint32_t* word)
{
    unsigned char bytes[4];
    if (!recv_field(device, bytes, sizeof bytes)) {
        return false;
    }
    *word = byte_order::read_be32(bytes);
    return true;
}

bool handle_put_key(SyncDevice* device)
{
    uint32_t index;
    uint32_t row;
    uint32_t bits;
    unsigned char interpolation;
    if (!recv_be32(device, &index) || !recv_be32(device, &row) || !recv_be32(device, &bits) ||
        !recv_field(device, &interpolation, 1)) {
        return false;
    }
    if (interpolation > Quadratic || index >= device->track_count) {
        return false;
    }
    TrackKey key;
    key.row = static_cast<int32_t>(row);
    std::memcpy(&key.value, &bits, sizeof key.value);
    key.interpolation = static_cast<Interpolation>(interpolation);
    return put_key(device->tracks[index], key) == 0;
}

bool handle_remove_key(SyncDevice* device)
{
    uint32_t index;
    uint32_t row;
    if (!recv_be32(device, &index) || !recv_be32(device, &row)) {
        return false;
    }
    if (index >= device->track_count) {
        return false;
    }
    return remove_key(device->tracks[index], static_cast<int32_t>(row)) == 0;
}

// One command from the tracker; false when the connection must be dropped.
bool handle_command(SyncDevice* device, const PlayerCallbacks* callbacks, void* param)
{
    unsigned char command;
    if (!recv_field(device, &command, 1)) {
        return false;
    }
    switch (command) {
    case PUT_KEY:
        return handle_put_key(device);
    case REMOVE_KEY:
        return handle_remove_key(device);
    case CURRENT_ROW: {
        uint32_t row;
        if (!recv_be32(device, &row)) {
            return false;
        }
        if (callbacks && callbacks->seek_row) {
            callbacks->seek_row(param, static_cast<int32_t>(row));
        }
        return true;
    }
    case PAUSE_STATE: {
        unsigned char flag;
        if (!recv_field(device, &flag, 1)) {
            return false;
        }
        if (callbacks && callbacks->set_paused) {
            callbacks->set_paused(param, flag);
        }
        return true;
    }
    case SAVE_ALL:
        // A failed save is the author's to notice; the connection stays.
        if (!device->saver || queue_save_all_tracks(device->saver, device) != 0) {
            save_all_tracks(device);
        }
        return true;
    default:
        std::fprintf(stderr, "unknown cmd: %02x\n", command);
        return false;
    }
}

// Takes over a new connection, dropping any previous one.
void take_connection(SyncDevice* device, TrackerTransport transport, void* ctxt)
{
    assert(ctxt);
    assert(transport.send && transport.recv && transport.close);
    if (device->ctxt) {
        drop_connection(device);
    }
    device->transport = transport;
    device->ctxt = ctxt;
}

// The tracker's half of the greeting, then every track asked for again.
int finish_greeting(SyncDevice* device)
{
    char reply[EDITOR_GREETING.size()];
    if (!recv_field(device, reply, sizeof reply) || std::memcmp(reply, EDITOR_GREETING.data(), sizeof reply) != 0) {
        drop_connection(device);
        return -1;
    }
    // From now on the tracker is the only source of keys.
    for (size_t i = 0; i < device->track_count; ++i) {
        SyncTrack* track = device->tracks[i];
        std::free(track->keys);
        track->keys = nullptr;
        track->key_count = 0;
    }
    for (size_t i = 0; i < device->track_count; ++i) {
        if (request_track(device, device->tracks[i]) != 0) {
            return -1;
        }
    }
    return 0;
}

} // namespace

int connect_tracker(SyncDevice* device, const char* host, uint16_t port)
{
    const SocketHandle s = tcp_open(host, port);
    if (s == TCP_INVALID_SOCKET) {
        return -1;
    }
    void* cell = tcp_context(s);
    return cell ? attach_transport(device, tcp_transport, cell) : -1;
}

int attach_transport(SyncDevice* device, TrackerTransport transport, void* ctxt)
{
    take_connection(device, transport, ctxt);
    return greet_tracker(device);
}

int attach_greeted_transport(SyncDevice* device, TrackerTransport transport, void* ctxt)
{
    take_connection(device, transport, ctxt);
    return finish_greeting(device);
}

int greet_tracker(SyncDevice* device)
{
    if (!send_field(device, DEMO_GREETING.data(), static_cast<int>(DEMO_GREETING.size()))) {
        drop_connection(device);
        return -1;
    }
    return finish_greeting(device);
}

int request_track(SyncDevice* device, const SyncTrack* track)
{
    assert(device->ctxt);
    const unsigned char command = REQUEST_TRACK;
    const size_t length = std::strlen(track->name);
    if (length == 0 || length > static_cast<size_t>(INT_MAX) || !send_field(device, &command, 1) ||
        !send_be32(device, static_cast<uint32_t>(length)) ||
        !send_field(device, track->name, static_cast<int>(length))) {
        drop_connection(device);
        return -1;
    }
    return 0;
}

void drop_connection(SyncDevice* device)
{
    if (device->ctxt) {
        device->transport.close(device->ctxt);
        device->ctxt = nullptr;
    }
}

int update_device(SyncDevice* device, int32_t row, const PlayerCallbacks* callbacks, void* param)
{
    if (!device->ctxt) {
        return -1;
    }
    assert(device->transport.poll);
    for (;;) {
        int readable = 0;
        if (device->transport.poll(device->ctxt, &readable, nullptr) <= 0 || !readable) {
            break;
        }
        if (!handle_command(device, callbacks, param)) {
            drop_connection(device);
            return -1;
        }
    }
    if (callbacks && callbacks->query_playing && callbacks->query_playing(param) && row != device->last_sent_row &&
        device->ctxt) {
        const unsigned char command = CURRENT_ROW;
        if (!send_field(device, &command, 1) || !send_be32(device, static_cast<uint32_t>(row))) {
            drop_connection(device);
            return -1;
        }
        device->last_sent_row = row;
    }
    return 0;
}
