// The editor's decoder of what the demo sends: whole messages however the
// bytes are split, and the first bad byte ends the stream.
#include "demo_decoder.h"
#include "sync/tracker_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The left operand is taken by value, so the shared constants stay unchanged when streams are
// joined from them.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes GREETING = bytes_of("hello, synctracker!");
// REQUEST_TRACK "cam.x", as the demo sends it.
const Bytes REQUEST_CAM_X = {0x02, 0, 0, 0, 5, 'c', 'a', 'm', '.', 'x'};
// CURRENT_ROW 300, and row -1 (the word taken as signed).
const Bytes ROW_300 = {0x03, 0, 0, 1, 0x2C};
const Bytes ROW_MINUS_1 = {0x03, 0xFF, 0xFF, 0xFF, 0xFF};

// Puts kind, payload and order into one string, so that one comparison covers them all and a
// failure prints readably. A kind that is neither greeting nor request is shown as a row.
std::string describe(const std::vector<DemoMessage>& messages)
{
    std::string text;
    for (const DemoMessage& m : messages) {
        text += m.kind == DemoMessage::Greeting   ? "greeting;"
            : m.kind == DemoMessage::RequestTrack ? "request " + m.name + ";"
                                                  : "row " + std::to_string(m.row) + ";";
    }
    return text;
}

TEST(DemoDecoder, DecodesTheSameMessagesHoweverTheBytesAreSplit)
{
    const Bytes stream = GREETING + REQUEST_CAM_X + ROW_300 + ROW_MINUS_1;
    const std::string expected = "greeting;request cam.x;row 300;row -1;";
    // Both ends are included, so the 39-byte stream is split in 40 ways, and at the first and last
    // of them one feed gets zero bytes. An empty feed must succeed and change nothing.
    for (size_t split = 0; split <= stream.size(); ++split) {
        DemoDecoder decoder;
        std::vector<DemoMessage> messages;
        // feed appends to messages and keeps a partial message inside the decoder, so the second
        // call can finish what the first one began.
        EXPECT_TRUE(decoder.feed(stream.data(), split, messages));
        EXPECT_TRUE(decoder.feed(stream.data() + split, stream.size() - split, messages));
        EXPECT_EQ(describe(messages), expected) << "split at " << split;
        EXPECT_TRUE(decoder.between_messages());
    }
    DemoDecoder byte_by_byte;
    std::vector<DemoMessage> messages;
    for (const uint8_t b : stream) {
        ASSERT_TRUE(byte_by_byte.feed(&b, 1, messages));
    }
    EXPECT_EQ(describe(messages), expected);
}

TEST(DemoDecoder, KnowsWhenItIsInsideAMessage)
{
    DemoDecoder decoder;
    std::vector<DemoMessage> messages;
    EXPECT_FALSE(decoder.between_messages()) << "the greeting is still to come";
    decoder.feed(GREETING.data(), GREETING.size(), messages);
    EXPECT_TRUE(decoder.between_messages());
    // Seven of the ten bytes: the command, the four length bytes and "ca", which leaves three
    // bytes of the name outstanding.
    decoder.feed(REQUEST_CAM_X.data(), 7, messages);
    EXPECT_FALSE(decoder.between_messages());
}

TEST(DemoDecoder, TheFirstBadByteBreaksTheStreamForGood)
{
    // The first stream is one byte shorter than the greeting, so a decoder that waited for the
    // full length would report no error. The huge length must be refused from the length field
    // alone, as no name bytes follow it, and is read as unsigned.
    const struct {
        const char* name;
        Bytes stream;
        const char* error;
    } cases[] = {
        {"a wrong greeting, at its first wrong byte", bytes_of("hello, synctrackeR"), "did not greet"},
        {"an editor's greeting", bytes_of("hello, demo!"), "did not greet"},
        {"an editor's command from the demo", GREETING + Bytes{0x00}, "unknown command byte 0x00"},
        {"an unknown command", GREETING + ROW_300 + Bytes{0x06}, "unknown command byte 0x06"},
        {"an empty track name", GREETING + Bytes{0x02, 0, 0, 0, 0}, "name of 0 bytes"},
        {"a track name too long to take", GREETING + Bytes{0x02, 0xFF, 0xFF, 0xFF, 0xFF}, "name of 4294967295"},
        {"a NUL inside a name", GREETING + Bytes{0x02, 0, 0, 0, 2, 'a', 0}, "NUL"},
    };
    for (const auto& c : cases) {
        DemoDecoder decoder;
        std::vector<DemoMessage> messages;
        EXPECT_FALSE(decoder.feed(c.stream.data(), c.stream.size(), messages)) << c.name;
        EXPECT_NE(decoder.error().find(c.error), std::string::npos) << c.name << ": " << decoder.error();
        // Messages decoded before the bad byte stay in the list; a valid row fed afterwards must
        // add nothing.
        const size_t before = messages.size();
        EXPECT_FALSE(decoder.feed(ROW_300.data(), ROW_300.size(), messages)) << c.name;
        EXPECT_EQ(messages.size(), before) << c.name << ": bytes after the fault are ignored";
    }
    // The longest name taken is taken whole.
    Bytes longest = GREETING + Bytes{0x02, 0, 0, 0x04, 0x00};
    // The length bytes spell 0x400, which is 1024. The name is filled to MAX_NAME_LENGTH, so the
    // two must agree for the message to complete.
    longest.resize(longest.size() + tracker_wire::MAX_NAME_LENGTH, 'n');
    DemoDecoder decoder;
    std::vector<DemoMessage> messages;
    EXPECT_TRUE(decoder.feed(longest.data(), longest.size(), messages));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].name.size(), tracker_wire::MAX_NAME_LENGTH);
}

} // namespace
