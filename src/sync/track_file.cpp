#include "sync/track_file.h"

#include "base/byte_order.h"
#include "base/platform_files.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

const TrackFileFunctions stdio_track_files{std::fopen, std::fread, std::fclose};

namespace {

constexpr size_t NAME_BUFFER_SIZE = 260;
constexpr size_t NAME_MAX_LENGTH = NAME_BUFFER_SIZE - 1;

// Results of escape_name and track_file_name, valid until the next call.
char escaped_buffer[NAME_BUFFER_SIZE];
// Separate from escaped_buffer because track_file_name appends escape_name's result while this one
// is being filled.
char file_name_buffer[NAME_BUFFER_SIZE];

// '-' is not kept, since it marks an escape; a literal '-' becomes "-2D" and cannot be mistaken
// for one. '/' is kept, so a track name can place its file in a subdirectory.
bool keeps_byte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
        c == '_';
}

// Appends text to buffer (holding length characters) without passing NAME_MAX_LENGTH.
size_t append_cut(char* buffer, size_t length, const char* text)
{
    while (*text && length < NAME_MAX_LENGTH) {
        buffer[length++] = *text++;
    }
    buffer[length] = '\0';
    return length;
}

using byte_order::read_le32;
using byte_order::write_le32;

// Four bytes of row, four of value, one of interpolation, packed without the padding TrackKey has
// in memory.
constexpr size_t KEY_BYTES = 9;
// Keys are read and written in batches of this many.
constexpr size_t KEY_BATCH = 256;

TrackKey decode_key(const unsigned char* bytes)
{
    TrackKey key;
    key.row = static_cast<int32_t>(read_le32(bytes));
    const uint32_t bits = read_le32(bytes + 4);
    // Copies the bit pattern, so the float survives a load and save exactly; a cast would convert
    // the number instead.
    std::memcpy(&key.value, &bits, sizeof key.value);
    // The byte is widened with its sign: 0x80..0xFF become negative, unknown numbers.
    key.interpolation = static_cast<Interpolation>(static_cast<int8_t>(bytes[8]));
    return key;
}

void encode_key(unsigned char* bytes, const TrackKey& key)
{
    write_le32(bytes, static_cast<uint32_t>(key.row));
    uint32_t bits;
    std::memcpy(&bits, &key.value, sizeof bits);
    write_le32(bytes + 4, bits);
    // Only the low byte is stored; decode_key's sign extension restores numbers from -128 to 127.
    bytes[8] = static_cast<unsigned char>(key.interpolation & 0xFF);
}

// Writes a reason for a refused file, as the words after its name.
void say(char* reason, size_t size, const char* format, ...)
{
    if (!reason || size == 0) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(reason, size, format, arguments);
    va_end(arguments);
}

// Reads the keys that follow the count. The array grows with the data that
// actually arrives, so a count the file cannot hold never causes a large
// allocation. Null, with the reason said, when the file is short, has bytes
// after the last key, or its rows do not strictly increase, or memory runs
// out; null with *ok true for a count of 0.
TrackKey* read_keys(const TrackFileFunctions& files, FILE* stream, uint32_t count, bool* ok, char* reason,
                    size_t reason_size)
{
    *ok = false;
    TrackKey* keys = nullptr;
    size_t capacity = 0;
    size_t read = 0;
    unsigned char batch[KEY_BATCH * KEY_BYTES];
    while (read < count) {
        // A count of 600 is read as batches of 256, 256 and 88 keys.
        const size_t wanted = count - read < KEY_BATCH ? count - read : KEY_BATCH;
        const size_t got = files.read(batch, 1, wanted * KEY_BYTES, stream);
        if (got != wanted * KEY_BYTES) {
            // Only whole keys count as read: 20 bytes in the first batch are reported as 2 keys.
            say(reason, reason_size, "is not a track file: it ends after %llu of the %" PRIu32 " keys it announces",
                static_cast<unsigned long long>(read + got / KEY_BYTES), count);
            std::free(keys);
            return nullptr;
        }
        if (read + wanted > capacity) {
            // Doubles up to the announced count: for 600 keys the capacity goes 256, 512, 600. One
            // doubling is enough because a batch never exceeds KEY_BATCH.
            size_t grown = capacity ? capacity * 2 : KEY_BATCH;
            if (grown > count) {
                grown = count;
            }
            void* moved = std::realloc(keys, grown * sizeof(TrackKey));
            if (!moved) {
                say(reason, reason_size, "cannot be read: no memory for its %" PRIu32 " keys", count);
                // A failed realloc leaves the old array allocated, so it still has to be freed.
                std::free(keys);
                return nullptr;
            }
            keys = static_cast<TrackKey*>(moved);
            capacity = grown;
        }
        for (size_t k = 0; k < wanted; ++k) {
            const TrackKey key = decode_key(batch + k * KEY_BYTES);
            // search_key's binary search relies on strictly increasing rows, so equal rows are
            // refused as well. The first key has nothing before it to compare with.
            if (read + k > 0 && key.row <= keys[read + k - 1].row) {
                say(reason, reason_size,
                    "is not a track file: its key %llu, at row %" PRId32 ", does not come after row %" PRId32,
                    static_cast<unsigned long long>(read + k + 1), key.row, keys[read + k - 1].row);
                std::free(keys);
                return nullptr;
            }
            keys[read + k] = key;
        }
        read += wanted;
    }
    unsigned char extra;
    // Trying for one more byte is how the end is checked; getting it means the count and the
    // file's length disagree.
    if (files.read(&extra, 1, 1, stream) != 0) {
        say(reason, reason_size, "is not a track file: bytes follow its %" PRIu32 " keys", count);
        std::free(keys);
        return nullptr;
    }
    *ok = true;
    return keys;
}

} // namespace

// Writes each byte that is not kept as '-' and two upper-case hex digits: "a b" becomes "a-20b".
// Bytes are read as unsigned so that those from 0x80 up give valid digit indexes.
const char* escape_name(const char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    size_t p = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (keeps_byte(*c)) {
            if (p >= NAME_MAX_LENGTH) {
                break;
            }
            escaped_buffer[p++] = static_cast<char>(*c);
        } else {
            // An escape needs three places and is written whole or not at all. At p = 256 it fills
            // places 256 to 258 and leaves 259 for the null; at 257 it no longer fits.
            if (p >= NAME_MAX_LENGTH - 2) {
                break;
            }
            escaped_buffer[p++] = '-';
            escaped_buffer[p++] = digits[*c >> 4];
            escaped_buffer[p++] = digits[*c & 0x0F];
        }
    }
    escaped_buffer[p] = '\0';
    return escaped_buffer;
}

// Base "sync" and track "cam:x" give "sync_cam-3Ax.track". Only the track name is escaped; the
// base is used as it stands.
const char* track_file_name(const char* base, const char* track_name)
{
    size_t length = append_cut(file_name_buffer, 0, base);
    length = append_cut(file_name_buffer, length, "_");
    length = append_cut(file_name_buffer, length, escape_name(track_name));
    append_cut(file_name_buffer, length, ".track");
    return file_name_buffer;
}

int read_track_file(const TrackFileFunctions* files, const char* path, SyncTrack* track, char* reason,
                    size_t reason_size)
{
    say(reason, reason_size, "%s", "");
    // Cleared so that the test after a failed open does not see an older error; an open function
    // that sets no errno is then treated like a missing file.
    errno = 0;
    FILE* stream = files->open(path, "rb");
    if (!stream) {
        // No file is no mistake: the track has no keys yet.
        if (errno != ENOENT && errno != 0) {
            say(reason, reason_size, "cannot be read: %s", std::strerror(errno));
        }
        return -1;
    }
    unsigned char header[4];
    bool ok = files->read(header, 1, sizeof header, stream) == sizeof header;
    const uint32_t count = ok ? read_le32(header) : 0;
    TrackKey* keys = nullptr;
    if (!ok) {
        say(reason, reason_size, "is not a track file: it is shorter than its 4-byte key count");
    } else if (count > static_cast<uint32_t>(INT32_MAX)) {
        say(reason, reason_size, "is not a track file: it announces %" PRIu32 " keys, more than a track holds", count);
        ok = false;
    } else {
        keys = read_keys(*files, stream, count, &ok, reason, reason_size);
    }
    files->close(stream);
    if (!ok) {
        return -1;
    }
    // The old keys are released only now that the new array is complete. A count of 0 arrives here
    // with keys null, which is how an empty track is stored.
    std::free(track->keys);
    track->keys = keys;
    track->key_count = static_cast<int32_t>(count);
    return 0;
}

size_t track_file_size(const SyncTrack* track)
{
    // The count takes 4 bytes, so 3 keys make 4 + 27 = 31 bytes and an empty track makes 4.
    return 4 + KEY_BYTES * static_cast<size_t>(track->key_count);
}

// bytes must have room for track_file_size(track) bytes; nothing here checks it.
void encode_track_file(const SyncTrack* track, unsigned char* bytes)
{
    write_le32(bytes, static_cast<uint32_t>(track->key_count));
    for (int32_t k = 0; k < track->key_count; ++k) {
        encode_key(bytes + 4 + KEY_BYTES * static_cast<size_t>(k), track->keys[k]);
    }
}

namespace {

// The track's file as bytes, in a buffer the caller frees; null when memory runs out.
unsigned char* track_file_bytes(const SyncTrack* track)
{
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(track_file_size(track)));
    if (bytes) {
        encode_track_file(track, bytes);
    }
    return bytes;
}

} // namespace

int write_track_file(const SyncTrack* track, const char* path)
{
    unsigned char* bytes = track_file_bytes(track);
    if (!bytes) {
        return -1;
    }
    const int result = replace_file_making_folders(path, bytes, track_file_size(track));
    std::free(bytes);
    return result;
}

namespace {

void name_save_failure(const char* path, int error)
{
    std::fprintf(stderr, "cannot save %s (%s): it keeps its previous keys\n", path,
                 error ? std::strerror(error) : "unknown error");
}

} // namespace

int save_track_bytes(const char* path, const unsigned char* bytes, size_t size)
{
    errno = 0;
    if (replace_file_making_folders(path, bytes, size) != 0) {
        name_save_failure(path, errno);
        return -1;
    }
    return 0;
}

int save_tracks(const char* base, SyncTrack* const* tracks, size_t count)
{
    // Every track is tried: one that cannot be written must not cost the others theirs.
    int result = 0;
    for (size_t i = 0; i < count; ++i) {
        const SyncTrack* track = tracks[i];
        // path points into the shared name buffer, so it has to be used before the next pass
        // builds another name.
        const char* path = track_file_name(base, track->name);
        unsigned char* bytes = track_file_bytes(track);
        if (!bytes) {
            name_save_failure(path, ENOMEM);
            result = -1;
        } else if (save_track_bytes(path, bytes, track_file_size(track)) != 0) {
            result = -1;
        }
        // Also reached with bytes null after a failed allocation, which free accepts.
        std::free(bytes);
    }
    return result;
}
