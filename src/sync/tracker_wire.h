// The tracker wire, byte for byte, for both ends: the two greetings, the
// command byte that opens every later message, and the pure functions that
// turn each message into its bytes and back. The demo's protocol, the
// editor's server, pixora-live's link, the tests, the fuzz targets and the
// benchmarks all encode and decode here. No input or output; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tracker_wire {

// The demo speaks first; the editor answers.
inline constexpr std::string_view DEMO_GREETING = "hello, synctracker!";
inline constexpr std::string_view EDITOR_GREETING = "hello, demo!";

enum Command : uint8_t {
    PUT_KEY = 0,
    REMOVE_KEY = 1,
    REQUEST_TRACK = 2,
    CURRENT_ROW = 3,
    PAUSE_STATE = 4,
    SAVE_ALL = 5,
};

// Which way a message travels: each end accepts only the commands sent to it.
enum Direction { TO_DEMO, TO_EDITOR };

// Longest track name an editor takes from a demo: the track's file name is
// cut at 259 characters anyway, and a hostile length must not make it allocate.
inline constexpr uint32_t MAX_NAME_LENGTH = 1024;
// The most fields a message has, its command byte included (PUT_KEY's five).
inline constexpr int MAX_FIELDS = 5;
// The longest message with no name: PUT_KEY.
inline constexpr size_t MAX_FIXED_SIZE = 14;

// One message after the greeting. Only the fields of its command count.
struct Message {
    Command command = SAVE_ALL;
    uint32_t track = 0;        // PUT_KEY, REMOVE_KEY: the track's index on this connection
    int32_t row = 0;           // PUT_KEY, REMOVE_KEY, CURRENT_ROW
    float value = 0.0f;        // PUT_KEY
    uint8_t interpolation = 0; // PUT_KEY, as sent: the demo refuses 4 and above
    uint8_t paused = 0;        // PAUSE_STATE: 0 plays, any other value pauses
    std::string_view name;     // REQUEST_TRACK; decoded, it points into the bytes
};

// Each message with its fields set.
inline Message put_key_message(uint32_t track, int32_t row, float value, uint8_t interpolation)
{
    Message message;
    message.command = PUT_KEY;
    message.track = track;
    message.row = row;
    message.value = value;
    message.interpolation = interpolation;
    return message;
}

inline Message remove_key_message(uint32_t track, int32_t row)
{
    Message message;
    message.command = REMOVE_KEY;
    message.track = track;
    message.row = row;
    return message;
}

inline Message request_track_message(std::string_view name)
{
    Message message;
    message.command = REQUEST_TRACK;
    message.name = name;
    return message;
}

inline Message current_row_message(int32_t row)
{
    Message message;
    message.command = CURRENT_ROW;
    message.row = row;
    return message;
}

inline Message pause_state_message(uint8_t paused)
{
    Message message;
    message.command = PAUSE_STATE;
    message.paused = paused;
    return message;
}

inline Message save_all_message()
{
    Message message;
    message.command = SAVE_ALL;
    return message;
}

// Whether the command is one that travels this way.
bool travels(Direction direction, uint8_t command);
// The sizes of the message's fields in the order they cross the wire, the
// command byte first; their count. Each end that sends or receives field by
// field goes by this.
int message_fields(const Message& message, size_t sizes[MAX_FIELDS]);
// The message's size on the wire: the sum of its fields.
size_t message_size(const Message& message);
// Writes the message's message_size bytes to out.
void encode_message(const Message& message, uint8_t* out);

// What decode_message and match_greeting give when the bytes cannot be one.
enum DecodeError : long {
    WIRE_UNKNOWN_COMMAND = -1, // a command byte that does not travel this way
    WIRE_BAD_NAME_LENGTH = -2, // a track name of 0 bytes, or of more than MAX_NAME_LENGTH
    WIRE_NAME_HOLDS_NUL = -3,  // a track name with a NUL byte in it
    WIRE_BAD_GREETING = -4,    // bytes that differ from the greeting
};
// Decodes the message that starts the bytes: its size once they hold all of
// it, 0 while they hold only a beginning (none, or the command byte and part
// of the payload), or a DecodeError from the first byte that shows it cannot
// be one. A message that travels the other way is an unknown command.
long decode_message(Direction direction, const uint8_t* bytes, size_t length, Message* out);
// Checks the bytes against the start of a greeting: its size once they hold
// all of it, 0 while they agree so far, WIRE_BAD_GREETING at the first byte
// that differs.
long match_greeting(std::string_view greeting, const uint8_t* bytes, size_t length);

} // namespace tracker_wire
