/*
 * Runs the demo's side of the tracker conversation over whatever transport the device holds.
 * Attaching installs the transport, exchanges greetings, empties the tracks and requests them
 * again; after that, update_device is called repeatedly to drain incoming commands and send the
 * current row. Each command is read as one byte, checked, completed to its full length and then
 * applied to a track or passed to a callback. A non-null device->ctxt marks the device as
 * connected, and a command that fails at any of these steps ends the connection, because the
 * stream position can no longer be relied on.
 */
#include "sync/protocol.h"

#include "sync/tcp.h"
#include "sync/tracker_wire.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace tracker_wire;

// The greeting goes out in one send, and every field comes in with one
// receive; only the whole of it counts as success.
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

// Receives the rest of a message whose command byte came, field by field.
bool recv_message(SyncDevice* device, uint8_t command, Message* message)
{
    // The command byte goes back in front because decode_message takes the whole message, command
    // included.
    uint8_t bytes[MAX_FIXED_SIZE];
    bytes[0] = command;
    Message layout;
    layout.command = static_cast<Command>(command);
    size_t sizes[MAX_FIELDS];
    const int count = message_fields(layout, sizes);
    size_t at = 1;
    // Field 0 is the command, already received, so reading starts at field 1 and offset 1. at
    // grows by the size of the field just read before i moves on: sizes 1, 4, 4 give offsets 1 and
    // 5 and a final length of 9.
    for (int i = 1; i < count; at += sizes[i], ++i) {
        if (!recv_field(device, bytes + at, static_cast<int>(sizes[i]))) {
            return false;
        }
    }
    // The decoder must use exactly the bytes received; any other result counts as a failure.
    return decode_message(TO_DEMO, bytes, at, message) == static_cast<long>(at);
}

bool handle_put_key(SyncDevice* device, const Message& message)
{
    // Both numbers come from the wire and are checked before use: track indexes the array, so with
    // 3 tracks only 0 to 2 pass.
    if (message.interpolation > Quadratic || message.track >= device->track_count) {
        return false;
    }
    const TrackKey key{message.row, message.value, static_cast<Interpolation>(message.interpolation)};
    // Running out of memory for the key also returns false, which ends the connection.
    return put_key(device->tracks[message.track], key) == 0;
}

bool handle_remove_key(SyncDevice* device, const Message& message)
{
    if (message.track >= device->track_count) {
        return false;
    }
    // remove_key also fails when no key sits at that row, so such a request ends the connection
    // too.
    return remove_key(device->tracks[message.track], message.row) == 0;
}

// One command from the tracker; false when the connection must be dropped.
bool handle_command(SyncDevice* device, const PlayerCallbacks* callbacks, void* param)
{
    uint8_t command;
    if (!recv_field(device, &command, 1)) {
        return false;
    }
    // Checked before the byte is used to look up field sizes, since an unknown command has no
    // known length and the next message could not be found.
    if (!travels(TO_DEMO, command)) {
        std::fprintf(stderr, "unknown cmd: %02x\n", command);
        return false;
    }
    Message message;
    if (!recv_message(device, command, &message)) {
        return false;
    }
    switch (message.command) {
    case PUT_KEY:
        return handle_put_key(device, message);
    case REMOVE_KEY:
        return handle_remove_key(device, message);
    case CURRENT_ROW:
        // Without a callback the seek is dropped, but the message has been read in full, so the
        // stream stays in step.
        if (callbacks && callbacks->seek_row) {
            callbacks->seek_row(param, message.row);
        }
        return true;
    case PAUSE_STATE:
        if (callbacks && callbacks->set_paused) {
            callbacks->set_paused(param, message.paused);
        }
        return true;
    case SAVE_ALL:
        // A failed save is named for the author to notice; the connection stays.
        save_all_tracks_soon(device);
        return true;
    case REQUEST_TRACK:
        break;
    }
    return false;
}

// Takes over a new connection, dropping any previous one.
void take_connection(SyncDevice* device, TrackerTransport transport, void* ctxt)
{
    assert(ctxt);
    assert(transport.send && transport.recv && transport.close);
    // The old connection must go before the fields are overwritten, as they are the device's only
    // hold on it.
    if (device->ctxt) {
        drop_connection(device);
    }
    device->transport = transport;
    device->ctxt = ctxt;
}

// The tracker's half of the greeting, then every track asked for again.
int finish_greeting(SyncDevice* device)
{
    uint8_t reply[EDITOR_GREETING.size()];
    // A short reply and a reply with the wrong bytes are treated alike; the tracks still have
    // their keys at this point.
    if (!recv_field(device, reply, sizeof reply) ||
        match_greeting(EDITOR_GREETING, reply, sizeof reply) != static_cast<long>(sizeof reply)) {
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
    // Runs after all keys are gone, so edits arriving in answer build each track from empty, and a
    // failed request leaves the tracks without keys.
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
    // tcp_context closes the socket itself when it returns null, so nothing is left to release.
    // The device is untouched until attach_transport, and an earlier connection survives a failed
    // attempt.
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

int update_device(SyncDevice* device, int32_t row, const PlayerCallbacks* callbacks, void* param)
{
    if (!device->ctxt) {
        return -1;
    }
    assert(device->transport.poll);
    for (;;) {
        int readable = 0;
        // tcp_poll writes readable only when something is ready, hence the 0 set on each pass. It
        // reports a closed connection as readable; the one-byte receive in handle_command then
        // fails and the connection is dropped below.
        if (device->transport.poll(device->ctxt, &readable, nullptr) <= 0 || !readable) {
            break;
        }
        if (!handle_command(device, callbacks, param)) {
            drop_connection(device);
            return -1;
        }
    }
    // ctxt is tested again, after query_playing, because the callbacks run by this function could
    // have dropped the connection.
    if (callbacks && callbacks->query_playing && callbacks->query_playing(param) && row != device->last_sent_row &&
        device->ctxt) {
        if (send_tracker_message(device, current_row_message(row)) != 0) {
            drop_connection(device);
            return -1;
        }
        // Stored only after a successful send. With row 12 sent, further frames at row 12 send
        // nothing and row 13 sends again.
        device->last_sent_row = row;
    }
    return 0;
}
