/*
 * Every message but the greeting is a command byte followed by fixed-size fields, words in
 * big-endian order, with no length or terminator, so the order of the appends is itself the
 * format.
 */
#include "wire.h"

#include "base/byte_order.h"

#include <cstring>

namespace wire {

namespace {

void append_be32(Bytes& out, uint32_t word)
{
    out.resize(out.size() + 4);
    // Taken after the resize, which may move the buffer.
    byte_order::write_be32(&out[out.size() - 4], word);
}

} // namespace

void greeting_reply(Bytes& out)
{
    out.insert(out.end(), EDITOR_GREETING.begin(), EDITOR_GREETING.end());
}

void put_key(Bytes& out, uint32_t track_index, const TrackKey& key)
{
    out.push_back(PUT_KEY);
    append_be32(out, track_index);
    append_be32(out, static_cast<uint32_t>(key.row));
    uint32_t bits;
    // Copies the float's bits instead of converting its value: 1.0f goes out as 3F 80 00 00.
    std::memcpy(&bits, &key.value, sizeof bits);
    append_be32(out, bits);
    out.push_back(static_cast<uint8_t>(key.interpolation));
}

void remove_key(Bytes& out, uint32_t track_index, int32_t row)
{
    out.push_back(REMOVE_KEY);
    append_be32(out, track_index);
    append_be32(out, static_cast<uint32_t>(row));
}

void seek(Bytes& out, int32_t row)
{
    out.push_back(CURRENT_ROW);
    append_be32(out, static_cast<uint32_t>(row));
}

void pause(Bytes& out, bool paused)
{
    out.push_back(PAUSE_STATE);
    out.push_back(paused ? 1 : 0);
}

void save_all(Bytes& out)
{
    out.push_back(SAVE_ALL);
}

} // namespace wire
