/*
 * Keeps a growing list of tracks and fills each one when it is first asked for. A non-null ctxt is
 * the sign of a live connection: get_track then sends a request for the keys, and otherwise reads
 * the track's file. Messages are encoded whole and sent field by field; when a track request
 * fails, the connection is dropped, and tracks first asked for after that come from files.
 */
#include "sync/device.h"

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace tracker_wire;

char* copy_string(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

// Every field goes out in one send, and only the whole field counts as success.
bool send_field(SyncDevice* device, const void* bytes, int length)
{
    assert(length > 0);
    return device->transport.send(device->ctxt, static_cast<const char*>(bytes), length) == length;
}

} // namespace

SyncDevice* create_sync_device(const char* base)
{
    if (!base || base[0] == '/') {
        return nullptr;
    }
    // malloc runs no constructors or default initialisers, so a field added to SyncDevice needs
    // its own assignment below.
    SyncDevice* device = static_cast<SyncDevice*>(std::malloc(sizeof(SyncDevice)));
    if (!device) {
        return nullptr;
    }
    device->base = copy_string(escape_name(base));
    if (!device->base) {
        std::free(device);
        return nullptr;
    }
    device->tracks = nullptr;
    device->track_count = 0;
    device->last_sent_row = -1;
    device->transport = TrackerTransport{};
    device->ctxt = nullptr;
    device->file_functions = stdio_track_files;
    device->saver = nullptr;
    return device;
}

void destroy_sync_device(SyncDevice* device)
{
    if (device->ctxt) {
        drop_connection(device);
    }
    // The saver goes first, so its remaining saves finish while the tracks and the base still
    // exist.
    if (device->saver) {
        destroy_track_saver(device->saver);
    }
    for (size_t i = 0; i < device->track_count; ++i) {
        destroy_sync_track(device->tracks[i]);
    }
    std::free(device->tracks);
    std::free(device->base);
    std::free(device);
}

int32_t find_track(const SyncDevice* device, const char* name)
{
    for (size_t i = 0; i < device->track_count; ++i) {
        if (std::strcmp(device->tracks[i]->name, name) == 0) {
            // The cast cannot overflow, because add_track refuses to grow the list past INT32_MAX.
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t add_track(SyncDevice* device, const char* name)
{
    assert(find_track(device, name) < 0);
    if (device->track_count >= static_cast<size_t>(INT32_MAX)) {
        return -1;
    }
    SyncTrack* track = create_sync_track(name);
    if (!track) {
        return -1;
    }
    // Growing through a second pointer keeps the old list intact on failure, so only the new track
    // has to be undone. With two tracks held, room for three pointers is requested and the new
    // index is 2. The list may move, but the tracks it points to do not.
    void* grown = std::realloc(device->tracks, (device->track_count + 1) * sizeof(SyncTrack*));
    if (!grown) {
        destroy_sync_track(track);
        return -1;
    }
    device->tracks = static_cast<SyncTrack**>(grown);
    device->tracks[device->track_count] = track;
    device->track_count += 1;
    return static_cast<int32_t>(device->track_count - 1);
}

SyncTrack* get_track(SyncDevice* device, const char* name)
{
    const int32_t found = find_track(device, name);
    // A known track is returned as it stands, even if its first fill failed; nothing is requested
    // or loaded again.
    if (found >= 0) {
        return device->tracks[found];
    }
    const int32_t added = add_track(device, name);
    if (added < 0) {
        return nullptr;
    }
    SyncTrack* track = device->tracks[added];
    if (device->ctxt) {
        // A failed request has already dropped the connection; the track stays empty.
        request_track(device, track);
    } else {
        // A missing or refused file leaves the track empty; a refused one is named.
        load_track_file(device, track);
    }
    return track;
}

int load_track_file(SyncDevice* device, SyncTrack* track)
{
    // In track_file_name's buffer, which nothing calls again before the name is printed.
    const char* path = track_file_name(device->base, track->name);
    char reason[160];
    const int result = read_track_file(&device->file_functions, path, track, reason, sizeof reason);
    if (result != 0 && reason[0]) {
        std::fprintf(stderr, "%s %s: the track \"%s\" plays without the file's keys\n", path, reason, track->name);
    }
    return result;
}

int save_all_tracks(SyncDevice* device)
{
    return save_tracks(device->base, device->tracks, device->track_count);
}

int save_all_tracks_soon(SyncDevice* device)
{
    // A 0 here means the saves were queued, not that the files are written, so a later write
    // failure does not reach this caller.
    if (device->saver && queue_save_tracks(device->saver, device->base, device->tracks, device->track_count) == 0) {
        return 0;
    }
    return save_all_tracks(device);
}

int send_tracker_message(SyncDevice* device, const Message& message)
{
    const size_t size = message_size(message);
    // The transport's lengths and the running offset below are int, so a larger message is refused
    // before encoding.
    if (!device->ctxt || size > static_cast<size_t>(INT_MAX)) {
        return -1;
    }
    // Every message but a long track name fits on the stack.
    uint8_t small[64];
    uint8_t* bytes = size <= sizeof small ? small : static_cast<uint8_t*>(std::malloc(size));
    if (!bytes) {
        return -1;
    }
    encode_message(message, bytes);
    size_t sizes[MAX_FIELDS];
    const int count = message_fields(message, sizes);
    bool sent = true;
    // The offset advances by sizes[i] before i moves on: fields of 1, 4 and 4 bytes start at 0, 1
    // and 5. A failed field ends the loop rather than returning, so the buffer is still freed.
    for (int i = 0, at = 0; sent && i < count; at += static_cast<int>(sizes[i]), ++i) {
        sent = send_field(device, bytes + at, static_cast<int>(sizes[i]));
    }
    if (bytes != small) {
        std::free(bytes);
    }
    return sent ? 0 : -1;
}

int request_track(SyncDevice* device, const SyncTrack* track)
{
    assert(device->ctxt);
    const Message message = request_track_message(track->name);
    if (message.name.empty() || send_tracker_message(device, message) != 0) {
        drop_connection(device);
        return -1;
    }
    return 0;
}

void drop_connection(SyncDevice* device)
{
    if (device->ctxt) {
        device->transport.close(device->ctxt);
        // close has released the context, so clearing it keeps a second drop from closing it again
        // and turns get_track to the files.
        device->ctxt = nullptr;
    }
}
