// The tracker wire's one set of byte functions, for every message both ways:
// the bytes each message is, that they decode back to it (and to nothing
// while cut short), that the other end refuses it, and that the demo's own
// protocol speaks through the same functions over the in-memory connection.
#include "support/scratch_dir.h"
#include "sync/device.h"
#include "sync/memory_transport.h"
#include "sync/protocol.h"
#include "sync/tracker_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tracker_wire;

// Turns all the listed fields into text, so one comparison covers a whole message and a failure
// shows which field differs.
std::string describe(const Message& m)
{
    return std::to_string(m.command) + " track " + std::to_string(m.track) + " row " + std::to_string(m.row) +
        " value " + std::to_string(m.value) + " interpolation " + std::to_string(m.interpolation) + " paused " +
        std::to_string(m.paused) + " name '" + std::string(m.name) + "'";
}

Bytes encoded(const Message& message)
{
    // The buffer gets exactly the size message_size announces; encode_message writes into it and
    // has no way to enlarge it.
    Bytes bytes(message_size(message));
    encode_message(message, bytes.data());
    return bytes;
}

struct WireCase {
    const char* name;
    Direction direction;
    Message message;
    Bytes bytes;
};

// Numbers on the wire are big-endian: row 300 is 0x012C and is sent as 0, 0, 1, 0x2C. Values are
// sent as the bits of a float, 1.0 being 3F 80 00 00. Negative rows are in two's complement, so -2
// becomes FF FF FF FE. The codec passes an interpolation of 0xFF through unchanged; judging it is
// left to the demo.
const WireCase CASES[] = {
    {"PUT_KEY row 16, 1.0, linear, track 1",
     TO_DEMO,
     put_key_message(1, 16, 1.0f, 1),
     {0x00, 0, 0, 0, 1, 0, 0, 0, 0x10, 0x3F, 0x80, 0, 0, 0x01}},
    {"PUT_KEY at a negative row, -2.5, quadratic",
     TO_DEMO,
     put_key_message(0x01020304, -1, -2.5f, 3),
     {0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x20, 0, 0, 0x03}},
    {"PUT_KEY with an interpolation the demo refuses",
     TO_DEMO,
     put_key_message(0, 0, 0.0f, 0xFF),
     {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}},
    {"REMOVE_KEY row 300, track 2", TO_DEMO, remove_key_message(2, 300), {0x01, 0, 0, 0, 2, 0, 0, 1, 0x2C}},
    {"CURRENT_ROW seek to 0xFFFFFFFE", TO_DEMO, current_row_message(-2), {0x03, 0xFF, 0xFF, 0xFF, 0xFE}},
    {"PAUSE_STATE pause", TO_DEMO, pause_state_message(1), {0x04, 0x01}},
    {"PAUSE_STATE play", TO_DEMO, pause_state_message(0), {0x04, 0x00}},
    {"SAVE_ALL", TO_DEMO, save_all_message(), {0x05}},
    {"REQUEST_TRACK cam.x", TO_EDITOR, request_track_message("cam.x"), {0x02, 0, 0, 0, 5, 'c', 'a', 'm', '.', 'x'}},
    {"CURRENT_ROW report of row 300", TO_EDITOR, current_row_message(300), {0x03, 0, 0, 1, 0x2C}},
};

TEST(TrackerWire, EveryMessageEncodesToItsBytesAndDecodesBackFromThemAlone)
{
    for (const WireCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encoded(c.message), c.bytes);
        // Cut at every length, the bytes are only the beginning of a message.
        for (size_t cut = 0; cut < c.bytes.size(); ++cut) {
            Message partial;
            // A result of 0 means more bytes are needed, which a reader must keep apart from the
            // negative errors.
            EXPECT_EQ(decode_message(c.direction, c.bytes.data(), cut, &partial), 0) << "cut at " << cut;
        }
        // Whole, with the next message's first byte behind, it is the message again.
        Bytes stream = c.bytes;
        // The returned length must leave this extra byte out, since a reader uses the length to
        // find the next message.
        stream.push_back(SAVE_ALL);
        Message decoded;
        ASSERT_EQ(decode_message(c.direction, stream.data(), stream.size(), &decoded),
                  static_cast<long>(c.bytes.size()));
        EXPECT_EQ(describe(decoded), describe(c.message));
        // Only CURRENT_ROW travels both ways; the other end takes nothing else.
        const Direction other = c.direction == TO_DEMO ? TO_EDITOR : TO_DEMO;
        // The direction decides which commands are valid, so the same bytes can be a message one
        // way and an error the other.
        EXPECT_EQ(travels(other, c.bytes[0]), c.message.command == CURRENT_ROW);
        if (c.message.command != CURRENT_ROW) {
            EXPECT_EQ(decode_message(other, c.bytes.data(), c.bytes.size(), &decoded), WIRE_UNKNOWN_COMMAND);
        }
    }
}

TEST(TrackerWire, BytesThatCannotBeAMessageAreRefusedAtTheFirstThatShowsIt)
{
    // These cases give a negative error where a merely short message would give 0. The length
    // 0x0401 is 1025, one above the longest name, and is refused from the header alone, so a
    // reader never waits for or stores the bytes it announces. A NUL inside a name can only be
    // seen once the name has arrived.
    const struct {
        const char* name;
        Direction direction;
        Bytes bytes;
        long result;
    } cases[] = {
        {"a command byte past the last", TO_DEMO, {0x06}, WIRE_UNKNOWN_COMMAND},
        {"REQUEST_TRACK sent to the demo", TO_DEMO, {0x02}, WIRE_UNKNOWN_COMMAND},
        {"SAVE_ALL sent to the editor", TO_EDITOR, {0x05}, WIRE_UNKNOWN_COMMAND},
        {"a name of 0 bytes", TO_EDITOR, {0x02, 0, 0, 0, 0}, WIRE_BAD_NAME_LENGTH},
        {"a name one byte too long, before its bytes come", TO_EDITOR, {0x02, 0, 0, 0x04, 0x01}, WIRE_BAD_NAME_LENGTH},
        {"a name of 4 GiB", TO_EDITOR, {0x02, 0xFF, 0xFF, 0xFF, 0xFF}, WIRE_BAD_NAME_LENGTH},
        {"a NUL inside a name", TO_EDITOR, {0x02, 0, 0, 0, 2, 'a', 0}, WIRE_NAME_HOLDS_NUL},
    };
    for (const auto& c : cases) {
        Message message;
        EXPECT_EQ(decode_message(c.direction, c.bytes.data(), c.bytes.size(), &message), c.result) << c.name;
    }
    // The longest name there may be is taken whole.
    const std::string longest(MAX_NAME_LENGTH, 'n');
    const Bytes bytes = encoded(request_track_message(longest));
    Message message;
    ASSERT_EQ(decode_message(TO_EDITOR, bytes.data(), bytes.size(), &message), static_cast<long>(bytes.size()));
    EXPECT_EQ(message.name, longest);
}

TEST(TrackerWire, GreetingsMatchAsTheyComeAndFailAtTheFirstWrongByte)
{
    const std::string demo(DEMO_GREETING);
    // The result is 0 while the bytes are a beginning of the greeting, its length once it is
    // complete, and an error at the first byte that differs.
    const auto match = [&](const std::string& bytes) {
        return match_greeting(DEMO_GREETING, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    EXPECT_EQ(match(""), 0);
    EXPECT_EQ(match(demo.substr(0, 7)), 0);
    EXPECT_EQ(match(demo), static_cast<long>(demo.size()));
    EXPECT_EQ(match(demo + "\x02"), static_cast<long>(demo.size())) << "bytes after it are the next message's";
    EXPECT_EQ(match("hello, demo!"), WIRE_BAD_GREETING);
    EXPECT_EQ(match("x"), WIRE_BAD_GREETING);
}

// The player end of the demo's callbacks.
struct Player {
    int paused = 0;
    int32_t seek = -1;
    bool playing = true;
};

// Lambdas without captures convert to plain function pointers, so the player comes in through the
// void pointer. It has to be the Player given to update_device.
const PlayerCallbacks PLAYER = {
    [](void* p, int flag) { static_cast<Player*>(p)->paused = flag; },
    [](void* p, int32_t row) { static_cast<Player*>(p)->seek = row; },
    [](void* p) { return static_cast<Player*>(p)->playing ? 1 : 0; },
};

TEST(TrackerWire, TheDemoSpeaksThroughTheSameFunctionsBothWays)
{
    ScratchDir scratch;
    SyncDevice* device = create_sync_device("wire");
    ASSERT_NE(device, nullptr);
    // Asked for before there is a connection, this track gets index 0 and its request is sent on
    // attaching.
    get_track(device, "a");
    MemoryConnection tracker;
    // Nothing else runs beside this test, so the editor's greeting has to be waiting before
    // attach_transport looks for it.
    memory_send_bytes(&tracker, EDITOR_GREETING);
    ASSERT_EQ(attach_transport(device, memory_transport, &tracker), 0);
    // The second track gets index 1, the number the messages below use. Being connected already,
    // the demo requests it at once.
    SyncTrack* b = get_track(device, "cam.x");

    // What the demo sent decodes, message by message, to what it meant.
    const auto sent = [&] {
        std::vector<std::string> messages;
        const auto* bytes = reinterpret_cast<const uint8_t*>(tracker.outgoing.data());
        size_t at = 0;
        // Only the first call finds a greeting. Later output begins with a command byte, which
        // does not match, so decoding starts at 0.
        const long greeting = match_greeting(DEMO_GREETING, bytes, tracker.outgoing.size());
        if (greeting > 0) {
            messages.push_back("greeting");
            at = static_cast<size_t>(greeting);
        }
        while (at < tracker.outgoing.size()) {
            Message message;
            const long n = decode_message(TO_EDITOR, bytes + at, tracker.outgoing.size() - at, &message);
            // Zero means a message cut short and a negative number a refused one. Neither gives a
            // length to move on by, so the loop has to stop.
            if (n <= 0) {
                messages.push_back("undecodable");
                break;
            }
            messages.push_back(describe(message));
            at += static_cast<size_t>(n);
        }
        // Clearing makes the next call return only what was sent after this one.
        tracker.outgoing.clear();
        return messages;
    };
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"greeting", describe(request_track_message("a")),
                                        describe(request_track_message("cam.x"))}));

    // What the tracker encodes, the demo applies.
    Player player;
    // The messages wait in the connection until a single update applies them in order. Row 20 is
    // added and then removed, and saving comes last, so the file holds the key at row 16 alone: 4
    // + 9 = 13 bytes.
    memory_send_message(&tracker, put_key_message(1, 16, 1.0f, Linear));
    memory_send_message(&tracker, put_key_message(1, 20, 2.0f, Hold));
    memory_send_message(&tracker, remove_key_message(1, 20));
    memory_send_message(&tracker, pause_state_message(1));
    memory_send_message(&tracker, current_row_message(40));
    memory_send_message(&tracker, save_all_message());
    ASSERT_EQ(update_device(device, 300, &PLAYER, &player), 0);
    ASSERT_EQ(b->key_count, 1);
    EXPECT_EQ(b->keys[0].row, 16);
    EXPECT_EQ(b->keys[0].value, 1.0f);
    EXPECT_EQ(b->keys[0].interpolation, Linear);
    EXPECT_EQ(player.paused, 1);
    // The seek reaches the player as 40, while the report checked below still carries 300, the row
    // passed to this update.
    EXPECT_EQ(player.seek, 40);
    EXPECT_EQ(file_bytes("wire_cam.x.track").size(), 13u) << "SAVE_ALL wrote the track's one key";
    // The report carries the row of the call.
    EXPECT_EQ(sent(), (std::vector<std::string>{describe(current_row_message(300))}));
    EXPECT_FALSE(tracker.closed);

    // A message the demo refuses ends the connection.
    memory_send_message(&tracker, put_key_message(2, 0, 0.0f, 0));
    // The device has tracks 0 and 1 only, so a key for track 2 cannot be placed and the update
    // returns -1.
    EXPECT_EQ(update_device(device, 300, &PLAYER, &player), -1);
    EXPECT_TRUE(tracker.closed);
    destroy_sync_device(device);
}

} // namespace
