/*
 * Converts tracker messages between a Message and big-endian bytes in the caller's buffers,
 * keeping no state of its own. message_fields lays down the field sizes, message_size sums them,
 * and encode_message writes the same layout in the same order. decode_message checks the direction
 * first, then gives 0 until enough bytes are there, so a caller can try again with a longer run of
 * bytes. A layout change must reach the sizes, the encoder and the decoder together.
 */
#include "sync/tracker_wire.h"

#include "base/byte_order.h"

#include <cassert>
#include <cstring>

namespace tracker_wire {

namespace {

constexpr size_t WORD = 4;

// Takes the pointer by reference, so successive calls write their words back to back.
void put_word(uint8_t*& out, uint32_t word)
{
    byte_order::write_be32(out, word);
    out += WORD;
}

} // namespace

bool travels(Direction direction, uint8_t command)
{
    switch (command) {
    case PUT_KEY:
    case REMOVE_KEY:
    case PAUSE_STATE:
    case SAVE_ALL:
        return direction == TO_DEMO;
    case REQUEST_TRACK:
        return direction == TO_EDITOR;
    case CURRENT_ROW:
        return true;
    default:
        return false;
    }
}

int message_fields(const Message& message, size_t sizes[MAX_FIELDS])
{
    int count = 0;
    sizes[count++] = 1;
    switch (message.command) {
    case PUT_KEY: // track, row, value, interpolation
        sizes[count++] = WORD;
        sizes[count++] = WORD;
        sizes[count++] = WORD;
        sizes[count++] = 1;
        break;
    case REMOVE_KEY: // track, row
        sizes[count++] = WORD;
        sizes[count++] = WORD;
        break;
    case REQUEST_TRACK: // name length, name
        sizes[count++] = WORD;
        sizes[count++] = message.name.size();
        break;
    case CURRENT_ROW:
        sizes[count++] = WORD;
        break;
    case PAUSE_STATE:
        sizes[count++] = 1;
        break;
    case SAVE_ALL:
        break;
    }
    return count;
}

size_t message_size(const Message& message)
{
    size_t sizes[MAX_FIELDS];
    const int count = message_fields(message, sizes);
    // PUT_KEY gives 1 + 4 + 4 + 4 + 1 = 14; REQUEST_TRACK for "cam" gives 1 + 4 + 3 = 8.
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += sizes[i];
    }
    return total;
}

void encode_message(const Message& message, uint8_t* out)
{
    *out++ = message.command;
    switch (message.command) {
    case PUT_KEY: {
        put_word(out, message.track);
        // A negative row crosses as its two's complement: -1 becomes FF FF FF FF.
        put_word(out, static_cast<uint32_t>(message.row));
        uint32_t bits;
        // Copies the float's bit pattern rather than converting its number: 1.0f goes out as 3F 80
        // 00 00.
        std::memcpy(&bits, &message.value, sizeof bits);
        put_word(out, bits);
        *out = message.interpolation;
        break;
    }
    case REMOVE_KEY:
        put_word(out, message.track);
        put_word(out, static_cast<uint32_t>(message.row));
        break;
    case REQUEST_TRACK:
        assert(message.name.size() <= UINT32_MAX);
        put_word(out, static_cast<uint32_t>(message.name.size()));
        std::memcpy(out, message.name.data(), message.name.size());
        break;
    case CURRENT_ROW:
        put_word(out, static_cast<uint32_t>(message.row));
        break;
    case PAUSE_STATE:
        *out = message.paused;
        break;
    case SAVE_ALL:
        break;
    }
}

long decode_message(Direction direction, const uint8_t* bytes, size_t length, Message* out)
{
    if (length == 0) {
        return 0;
    }
    // Checked before the cast, so the code below sees only named commands.
    if (!travels(direction, bytes[0])) {
        return WIRE_UNKNOWN_COMMAND;
    }
    Message message;
    message.command = static_cast<Command>(bytes[0]);
    if (message.command == REQUEST_TRACK) {
        // The length comes first: a bad one is refused before any name is waited for.
        if (length < 1 + WORD) {
            return 0;
        }
        const uint32_t name_length = byte_order::read_be32(bytes + 1);
        if (name_length == 0 || name_length > MAX_NAME_LENGTH) {
            return WIRE_BAD_NAME_LENGTH;
        }
        // Cannot wrap, since length is at least 5 here. For a 3-byte name, 7 bytes in hand leave
        // 2, so more must arrive.
        if (length - 1 - WORD < name_length) {
            return 0;
        }
        message.name = std::string_view(reinterpret_cast<const char*>(bytes + 1 + WORD), name_length);
        // The view's length would count past a NUL, but code taking the name as a C string would
        // stop there.
        if (message.name.find('\0') != std::string_view::npos) {
            return WIRE_NAME_HOLDS_NUL;
        }
        *out = message;
        return static_cast<long>(1 + WORD + name_length);
    }
    // The command alone settles the size here: REQUEST_TRACK, whose size depends on its name, has
    // returned above.
    const size_t size = message_size(message);
    if (length < size) {
        return 0;
    }
    const uint8_t* at = bytes + 1;
    switch (message.command) {
    case PUT_KEY: {
        message.track = byte_order::read_be32(at);
        message.row = static_cast<int32_t>(byte_order::read_be32(at + WORD));
        const uint32_t bits = byte_order::read_be32(at + 2 * WORD);
        std::memcpy(&message.value, &bits, sizeof bits);
        message.interpolation = at[3 * WORD];
        break;
    }
    case REMOVE_KEY:
        message.track = byte_order::read_be32(at);
        message.row = static_cast<int32_t>(byte_order::read_be32(at + WORD));
        break;
    case CURRENT_ROW:
        message.row = static_cast<int32_t>(byte_order::read_be32(at));
        break;
    case PAUSE_STATE:
        message.paused = *at;
        break;
    case REQUEST_TRACK:
    case SAVE_ALL:
        break;
    }
    *out = message;
    return static_cast<long>(size);
}

long match_greeting(std::string_view greeting, const uint8_t* bytes, size_t length)
{
    // Compares no more than has arrived: "hello" against the 12-character editor greeting agrees
    // over 5 bytes and gives 0, while 20 bytes that start with the greeting give 12.
    const size_t n = length < greeting.size() ? length : greeting.size();
    if (n > 0 && std::memcmp(bytes, greeting.data(), n) != 0) {
        return WIRE_BAD_GREETING;
    }
    return n == greeting.size() ? static_cast<long>(n) : 0;
}

} // namespace tracker_wire
