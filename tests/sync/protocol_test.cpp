/*
 * Drives a sync device against a scripted tracker over a real loopback socket and checks the bytes
 * on the wire, the keys in memory and the track files on disk. Small builders assemble the
 * tracker's messages. A typical test delivers them, runs one update as a frame of the demo would,
 * and then compares the keys, the recorded player calls or what the tracker receives. The order
 * matters: tracks registered before connecting are requested in that order, and their position is
 * the index the key messages use. Losing the connection must leave the keys as they were.
 */
#include "support/scratch_dir.h"
#include "support/wire_peer.h"
#include "sync/device.h"
#include "sync/protocol.h"
#include "sync/tcp.h"
#include "sync/track_saver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A track file of two keys, little-endian: the count 2, then row 0 with value 1.0 and
// interpolation 1, then row 16 with value -2.5 and interpolation 0. That is 4 + 2 * 9 = 22 bytes.
const Bytes EXAMPLE_FILE = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 16, 0, 0, 0, 0, 0, 0x20, 0xC0, 0};

// Most significant byte first, the order of the wire; the track files use the opposite one.
void append_be32(Bytes& bytes, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

// Builds the 14-byte message that sets a key: command 0, index, row, the float's bit pattern and
// the interpolation. Nothing is range-checked, so tests can build bad messages with it as well.
Bytes put_bytes(uint32_t index, int32_t row, float value, uint8_t interpolation)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes bytes{0};
    append_be32(bytes, index);
    append_be32(bytes, static_cast<uint32_t>(row));
    append_be32(bytes, bits);
    bytes.push_back(interpolation);
    return bytes;
}

// Command 1, which removes a key, is 9 bytes long and carries no value.
Bytes remove_bytes(uint32_t index, int32_t row)
{
    Bytes bytes{1};
    append_be32(bytes, index);
    append_be32(bytes, static_cast<uint32_t>(row));
    return bytes;
}

// Command 3 has the same 5 bytes in both directions: from the tracker it is a seek, from the
// device a report of the current row.
Bytes row_bytes(uint32_t row)
{
    Bytes bytes{3};
    append_be32(bytes, row);
    return bytes;
}

Bytes without_last(Bytes bytes)
{
    bytes.pop_back();
    return bytes;
}

// Takes the left side by value, so chained messages are joined without changing any operand.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "row:value:interpolation" for every key, readable in failure messages.
std::string keys_of(const SyncTrack* track)
{
    std::string text;
    for (int32_t i = 0; i < track->key_count; ++i) {
        const TrackKey& k = track->keys[i];
        // std::to_string prints a float with six decimals, so one key reads "16:1.000000:1 ",
        // trailing space included. A track without keys gives an empty string.
        text += std::to_string(k.row) + ":" + std::to_string(k.value) + ":" + std::to_string(k.interpolation) + " ";
    }
    return text;
}

// The player end of the callbacks, recording what the tracker asked for.
struct Player {
    bool playing = true;
    std::vector<std::string> calls;

    // The lambdas capture nothing and find their Player through the void pointer, so the pointer
    // handed to update_device with them must be a Player.
    static PlayerCallbacks callbacks()
    {
        return {[](void* p, int flag) {
                    static_cast<Player*>(p)->calls.push_back("pause " + std::to_string(flag));
                    // Flag 0 means play and any other value pause. The change is visible to the
                    // playing query later in the same update.
                    static_cast<Player*>(p)->playing = flag == 0;
                },
                [](void* p, int32_t row) { static_cast<Player*>(p)->calls.push_back("seek " + std::to_string(row)); },
                [](void* p) { return static_cast<Player*>(p)->playing ? 1 : 0; }};
    }
};

// A device with tracks "a" and "b" connected to a fake tracker that has
// already taken their requests.
class Protocol : public ::testing::Test {
protected:
    ScratchDir scratch;
    WirePeer tracker = WirePeer::listening();
    SyncDevice* device = create_sync_device("naytos");
    Player player;
    PlayerCallbacks callbacks = Player::callbacks();

    ~Protocol() override
    {
        // Null when a test has already destroyed the device itself.
        if (device) {
            destroy_sync_device(device);
        }
    }

    void SetUp() override
    {
        // Registration order fixes the indexes the tests use: "a" is 0 and "b" is 1.
        get_track(device, "a");
        get_track(device, "b");
        int result = -1;
        // The connection is made inside serve because connect_tracker needs the greeting's reply
        // before it can succeed.
        tracker.serve([&] { result = connect_tracker(device, "localhost", tracker.port()); });
        ASSERT_EQ(result, 0);
        // Two requests of 1 + 4 + 1 bytes. Taking them here means the next bytes a test receives
        // were caused by the test.
        ASSERT_EQ(tracker.receive(12), request_bytes("a") + request_bytes("b"));
    }

    int update(int32_t row) { return update_device(device, row, &callbacks, &player); }

    // Nothing the device sent before this call may still be unread: the next
    // bytes must be the request for a new track.
    void expect_nothing_more_sent(const std::string& marker)
    {
        ASSERT_NE(get_track(device, marker.c_str()), nullptr);
        // TCP keeps the order of bytes, so a stray report would arrive ahead of the request and
        // break the comparison. This proves silence without waiting for a timeout.
        EXPECT_EQ(tracker.receive(request_bytes(marker).size()), request_bytes(marker));
    }

    // For registered names only, since the result of the search is used as an index unchecked.
    SyncTrack* track(const char* name) { return device->tracks[find_track(device, name)]; }

    SocketHandle socket_of_device() const { return tcp_socket(device->ctxt); }
};

TEST(TrackerConnection, GreetsThenRequestsEveryTrackInRegistryOrder)
{
    ScratchDir scratch;
    write_file("naytos_cam.x.track", EXAMPLE_FILE);
    write_file("naytos_late.track", EXAMPLE_FILE);
    SyncDevice* device = create_sync_device("naytos");
    SyncTrack* cam = get_track(device, "cam.x");
    ASSERT_EQ(cam->key_count, 2);
    get_track(device, "b");

    WirePeer tracker = WirePeer::listening();
    int result = -1;
    tracker.serve([&] { result = connect_tracker(device, "localhost", tracker.port()); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tracker.greeting(), "hello, synctracker!");
    EXPECT_NE(device->ctxt, nullptr);
    EXPECT_EQ(cam->key_count, 0) << "the tracker owns the keys once connected";
    // Spelled out rather than built with request_bytes, so the wire format is checked
    // independently of that helper: command 2, length 5, then "cam.x".
    EXPECT_EQ(tracker.receive(10), (Bytes{0x02, 0x00, 0x00, 0x00, 0x05, 0x63, 0x61, 0x6D, 0x2E, 0x78}));
    EXPECT_EQ(tracker.receive(6), request_bytes("b"));

    // A track first asked for while connected is requested, not read from its file.
    EXPECT_EQ(get_track(device, "late")->key_count, 0);
    EXPECT_EQ(tracker.receive(9), request_bytes("late"));

    destroy_sync_device(device);
    EXPECT_TRUE(tracker.receive(1).empty()) << "destroying the device closes the connection";
}

TEST(TrackerConnection, NoTrackerListeningLeavesTheDeviceOnItsFiles)
{
    ScratchDir scratch;
    write_file("naytos_cam.x.track", EXAMPLE_FILE);
    uint16_t port;
    {
        // Opening and closing a listener yields a port number that was just free and has no one
        // listening on it.
        const WirePeer gone = WirePeer::listening();
        port = gone.port();
    }
    SyncDevice* device = create_sync_device("naytos");
    EXPECT_EQ(connect_tracker(device, "localhost", port), -1);
    EXPECT_EQ(device->ctxt, nullptr);
    EXPECT_EQ(update_device(device, 0, nullptr, nullptr), -1);
    // The track is first asked for after the failed attempt, so its two keys come from the file.
    EXPECT_EQ(get_track(device, "cam.x")->key_count, 2);
    destroy_sync_device(device);
}

TEST(TrackerConnection, WrongGreetingReplyDropsTheConnectionAndKeepsKeys)
{
    struct Case {
        const char* reply;
        bool close_after;
    };
    // The replies are one wrong last character, the wrong case, a reply cut short and no reply at
    // all. The last two close the connection, so the device meets the end of the stream instead of
    // waiting for more.
    for (const Case c :
         {Case{"hello, demo?", false}, Case{"HELLO, DEMO!", false}, Case{"hello", true}, Case{"", true}}) {
        SCOPED_TRACE(c.reply);
        ScratchDir scratch;
        write_file("naytos_cam.x.track", EXAMPLE_FILE);
        SyncDevice* device = create_sync_device("naytos");
        const SyncTrack* cam = get_track(device, "cam.x");
        WirePeer tracker = WirePeer::listening();
        // Starts at 0, so the -1 expected below can only come from connect_tracker.
        int result = 0;
        tracker.serve([&] { result = connect_tracker(device, "localhost", tracker.port()); }, c.reply, c.close_after);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(device->ctxt, nullptr);
        EXPECT_EQ(cam->key_count, 2);
        EXPECT_EQ(update_device(device, 0, nullptr, nullptr), -1);
        destroy_sync_device(device);
    }
}

TEST(TrackerConnection, GreetingThatCannotBeSentDropsTheConnection)
{
    WirePeer tracker = WirePeer::listening();
    SyncDevice* device = create_sync_device("naytos");
    // No serve is needed here: the system completes a connection to a listening socket before
    // anyone accepts it.
    const SocketHandle s = tcp_open("localhost", tracker.port());
    ASSERT_NE(s, TCP_INVALID_SOCKET);
    // With the sending half shut, the greeting is the first thing to fail.
    socket_shutdown_write(s);
    EXPECT_EQ(attach_transport(device, tcp_transport, tcp_context(s)), -1);
    EXPECT_EQ(device->ctxt, nullptr);
    destroy_sync_device(device);
}

TEST_F(Protocol, PutKeyExample)
{
    // Command 0, index 1, row 0x10 = 16, bits 0x3F800000 = 1.0f and interpolation 1. Index 1 is
    // "b", so "a" must stay empty.
    tracker.deliver(device, Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x10, 0x3F, 0x80, 0x00, 0x00, 0x01});
    EXPECT_EQ(update(0), 0);
    EXPECT_EQ(keys_of(track("b")), "16:1.000000:1 ");
    EXPECT_EQ(keys_of(track("a")), "");
}

TEST_F(Protocol, KeyEditsApplyInArrivalOrder)
{
    // Row 16 of "b" is set twice and keeps the later value; row 20 is added and removed again; row
    // 4 arrives last yet sorts first. Row -5 checks that negative rows survive the unsigned
    // encoding.
    tracker.deliver(device,
                    put_bytes(1, 16, 1.0f, 1) + put_bytes(1, 16, 2.0f, 0) + put_bytes(1, 20, 3.0f, 3) +
                        put_bytes(0, -5, -1.5f, 2) + remove_bytes(1, 20) + put_bytes(1, 4, 0.5f, 3));
    EXPECT_EQ(update(0), 0);
    EXPECT_EQ(keys_of(track("b")), "4:0.500000:3 16:2.000000:0 ");
    EXPECT_EQ(keys_of(track("a")), "-5:-1.500000:2 ");
}

TEST_F(Protocol, BadMessagesDropTheConnectionWithoutTouchingKeys)
{
    tracker.deliver(device, put_bytes(0, 3, 1.0f, 1) + put_bytes(1, 7, 2.0f, 0));
    ASSERT_EQ(update(0), 0);
    // The state each case must end in: one key at row 3 of "a" and one at row 7 of "b".
    const std::string keys_a = keys_of(track("a"));
    const std::string keys_b = keys_of(track("b"));

    // Each case on a connection of its own to a device in the same state.
    struct Case {
        const char* what;
        Bytes bytes;
        // Set for the truncated messages and for the plain close, where the end of the stream is
        // what makes the update fail.
        bool tracker_closes;
        // The exact stderr text of the update; empty means that it must print nothing.
        const char* error_output;
    };
    const Case cases[] = {
        {"put with interpolation 4", put_bytes(0, 5, 1.0f, 4), false, ""},
        {"put with interpolation 255", put_bytes(0, 5, 1.0f, 255), false, ""},
        {"put to index track_count", put_bytes(2, 5, 1.0f, 1), false, ""},
        {"put to a huge index", put_bytes(0xFFFFFFFF, 5, 1.0f, 1), false, ""},
        {"remove at index track_count", remove_bytes(2, 3), false, ""},
        {"remove a row without a key", remove_bytes(0, 4), false, ""},
        {"command 2", {0x02}, false, "unknown cmd: 02\n"},
        {"command 0xab", {0xAB, 0x00}, false, "unknown cmd: ab\n"},
        {"close within a put", {0x00, 0x00, 0x00}, true, ""},
        {"close before the last field", without_last(put_bytes(0, 5, 1.0f, 1)), true, ""},
        {"close within a row", {0x03, 0x00}, true, ""},
        {"close after a pause byte", {0x04}, true, ""},
        {"close between messages", {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WirePeer next = WirePeer::listening();
        int result = -1;
        // The first case connects while the device still holds the connection from SetUp; the
        // later ones start disconnected, since each case ends that way.
        next.serve([&] { result = connect_tracker(device, "localhost", next.port()); });
        ASSERT_EQ(result, 0);
        ASSERT_EQ(next.receive(12), request_bytes("a") + request_bytes("b"));
        // Connecting empties the tracks, so the two good keys are sent again ahead of the bad
        // bytes. Finding them afterwards shows that edits before the bad message are applied and
        // kept.
        next.deliver(device, put_bytes(0, 3, 1.0f, 1) + put_bytes(1, 7, 2.0f, 0) + c.bytes, c.tracker_closes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(update(0), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error_output);
        EXPECT_EQ(device->ctxt, nullptr);
        EXPECT_EQ(keys_of(track("a")), keys_a);
        EXPECT_EQ(keys_of(track("b")), keys_b);
        // Without a connection, a further update fails too.
        EXPECT_EQ(update(0), -1);
    }
}

TEST_F(Protocol, PauseAndSeekInOneFrameAreAppliedBeforeTheReport)
{
    // Starts paused, so the report below goes out only if the tracker's "play" is applied before
    // the device asks whether the player is playing.
    player.playing = false;
    tracker.deliver(device, Bytes{0x04, 0x00} + row_bytes(40));
    EXPECT_EQ(update(300), 0);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"pause 0", "seek 40"}));
    // The report carries the row handed in, not the one the tracker set.
    EXPECT_EQ(tracker.receive(5), (Bytes{0x03, 0x00, 0x00, 0x01, 0x2C}));

    player.calls.clear();
    // The flag byte arrives as unsigned 255, not -1, while the row 0xFFFFFFFE is signed and
    // becomes -2. The player is paused by this message, so row 301 is not reported.
    tracker.deliver(device, Bytes{0x04, 0xFF} + row_bytes(0xFFFFFFFE));
    EXPECT_EQ(update(301), 0);
    EXPECT_EQ(player.calls, (std::vector<std::string>{"pause 255", "seek -2"}));
    expect_nothing_more_sent("marker");
}

TEST_F(Protocol, ReportsEachNewRowOnceAndNothingWhilePaused)
{
    EXPECT_EQ(update(300), 0);
    EXPECT_EQ(tracker.receive(5), (Bytes{0x03, 0x00, 0x00, 0x01, 0x2C}));
    // The same row again sends nothing; the marker check below would find a second report.
    EXPECT_EQ(update(300), 0);
    player.playing = false;
    EXPECT_EQ(update(301), 0);
    // Without callbacks the device cannot ask whether the player runs, and it reports nothing.
    EXPECT_EQ(update_device(device, 302, nullptr, nullptr), 0);
    expect_nothing_more_sent("marker");
    player.playing = true;
    // Row 301 was held back while paused and goes out now, as 0x12D.
    EXPECT_EQ(update(301), 0);
    EXPECT_EQ(tracker.receive(5), (Bytes{0x03, 0x00, 0x00, 0x01, 0x2D}));
}

TEST_F(Protocol, SaveAllNamesATrackItCannotWriteAndWritesTheRest)
{
    // These two become indexes 2 and 3, after "a" and "b".
    get_track(device, "x/y");
    get_track(device, "cam.x");
    tracker.receive(request_bytes("x/y").size() + request_bytes("cam.x").size());
    // A plain file where "naytos_x/y.track" needs a directory makes that one save fail.
    write_file("naytos_x", {1});
    tracker.deliver(device,
                    put_bytes(3, 16, -2.5f, 0) + put_bytes(3, 0, 1.0f, 1) + put_bytes(0, 1, 1.0f, 0) + Bytes{0x05});
    testing::internal::CaptureStderr();
    EXPECT_EQ(update(0), 0);
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(device->ctxt, nullptr) << "a failed save keeps the connection";
    EXPECT_NE(logged.find("cannot save naytos_x/y.track"), std::string::npos) << logged;
    // One key takes 4 + 9 = 13 bytes. A track without keys still gets a file, holding only the
    // count 0.
    EXPECT_EQ(file_bytes("naytos_a.track").size(), 13u);
    EXPECT_EQ(file_bytes("naytos_b.track"), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(file_bytes("naytos_cam.x.track"), EXAMPLE_FILE) << "the track after the failed one is saved";
    EXPECT_EQ(file_bytes("naytos_x"), (Bytes{1}));
}

TEST_F(Protocol, SaveAllWithASaverIsWrittenOffTheFrameInTheOrderAsked)
{
    device->saver = create_track_saver();
    ASSERT_NE(device->saver, nullptr);
    get_track(device, "x/y");
    get_track(device, "cam.x");
    tracker.receive(request_bytes("x/y").size() + request_bytes("cam.x").size());
    write_file("naytos_x", {1});
    // Two saves in one frame: the second, with one more key, is written last.
    tracker.deliver(device,
                    put_bytes(3, 0, 1.0f, 1) + Bytes{0x05} + put_bytes(3, 16, -2.5f, 0) + Bytes{0x05});
    testing::internal::CaptureStderr();
    EXPECT_EQ(update(0), 0);
    // The update may return before the files are written. Waiting has to come before the capture
    // ends and the files are read, or the saver's message and its last writes could be missed.
    wait_for_saves(device->saver);
    const std::string logged = testing::internal::GetCapturedStderr();
    // Only the second save holds both keys, so a match shows that the first one did not overwrite
    // it.
    EXPECT_EQ(file_bytes("naytos_cam.x.track"), EXAMPLE_FILE);
    EXPECT_EQ(file_bytes("naytos_a.track"), (Bytes{0, 0, 0, 0})) << "a track after the failing one is saved too";
    EXPECT_EQ(file_bytes("naytos_x"), (Bytes{1}));
    EXPECT_NE(logged.find("cannot save naytos_x/y.track"), std::string::npos) << logged;
}

// A demo that ends right after the author saved: the saves still queued are
// written before the device is gone, each file with the keys of the last save.
TEST_F(Protocol, ASaverDestroyedWithSavesQueuedWritesThemAll)
{
    device->saver = create_track_saver();
    ASSERT_NE(device->saver, nullptr);
    Bytes edits;
    for (int32_t save = 0; save < 50; ++save) {
        // Each round adds one key to both tracks and asks for a save, so the last save holds 50
        // keys at rows 0 to 49.
        edits = edits + put_bytes(0, save, static_cast<float>(save), 0) +
            put_bytes(1, save, -static_cast<float>(save), 1) +
            Bytes{0x05};
    }
    tracker.deliver(device, edits);
    EXPECT_EQ(update(0), 0);
    // No wait_for_saves before this: destroying the device has to finish the queue itself.
    destroy_sync_device(device);
    // Keeps the fixture's destructor from destroying the device a second time.
    device = nullptr;

    // A new device of the same name, never connected, reads the tracks back from their files.
    SyncDevice* reader = create_sync_device("naytos");
    for (const char* name : {"a", "b"}) {
        const SyncTrack* track = get_track(reader, name);
        ASSERT_EQ(track->key_count, 50) << name;
        EXPECT_EQ(track->keys[49].row, 49) << name;
    }
    EXPECT_EQ(get_track(reader, "b")->keys[49].value, -49.0f);
    destroy_sync_device(reader);
}

TEST_F(Protocol, ReportThatCannotBeSentDropsTheConnection)
{
    tracker.deliver(device, put_bytes(0, 3, 1.0f, 1));
    ASSERT_EQ(update(0), 0);
    // Takes the report of row 0, which the update above sent because the player is playing.
    tracker.receive(5);
    // Sends on a socket shut for writing fail with EPIPE, which must not raise SIGPIPE.
    socket_shutdown_write(socket_of_device());
    // The row has to be a new one: repeating row 0 would send nothing, and the shut socket would
    // go unnoticed.
    EXPECT_EQ(update(1), -1);
    EXPECT_EQ(device->ctxt, nullptr);
    EXPECT_EQ(keys_of(track("a")), "3:1.000000:1 ");
}

TEST_F(Protocol, AfterARequestFailsNewTracksComeFromTheirFiles)
{
    tracker.deliver(device, put_bytes(0, 3, 1.0f, 1));
    ASSERT_EQ(update(0), 0);
    write_file("naytos_late.track", EXAMPLE_FILE);
    write_file("naytos_later.track", EXAMPLE_FILE);
    socket_shutdown_write(socket_of_device());
    // The device still counts as connected when it is asked, so the track starts empty although
    // its file exists. The failed request then drops the connection, and the next new track is
    // read from disk.
    EXPECT_EQ(get_track(device, "late")->key_count, 0) << "asked for while still connected";
    EXPECT_EQ(device->ctxt, nullptr);
    EXPECT_EQ(get_track(device, "later")->key_count, 2);
    EXPECT_EQ(keys_of(track("a")), "3:1.000000:1 ");
    EXPECT_EQ(update(0), -1);
}

TEST_F(Protocol, TrackerThatWentAwayGivesFailedSendsNotASignal)
{
    tracker.deliver(device, put_bytes(1, 3, 1.0f, 1));
    ASSERT_EQ(update(0), 0);
    tracker.receive(5);
    tracker.close_connection();
    // The first sends may still be taken; once the tracker's reset is back
    // a send fails (EPIPE) and drops the connection.
    for (int i = 0; i < 1000 && device->ctxt; ++i) {
        // Each name has to be new, because only a first request for a track sends anything. The
        // limit of 1000 ends the loop if no send fails.
        get_track(device, ("t" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(device->ctxt, nullptr);
    EXPECT_EQ(keys_of(track("b")), "3:1.000000:1 ");
    write_file("naytos_later.track", EXAMPLE_FILE);
    EXPECT_EQ(get_track(device, "later")->key_count, 2);
}

TEST_F(Protocol, TrackerSilentMidMessageIsDroppedAndKeysKept)
{
    tracker.deliver(device, put_bytes(0, 3, 1.0f, 1));
    ASSERT_EQ(update(0), 0);
    // A PUT_KEY cut after its row; the tracker keeps the connection open and says nothing more.
    const Bytes whole = put_bytes(1, 9, 2.0f, 0);
    // The 7 bytes are the command, the index and the first two bytes of the row. The update can
    // only end by giving up its wait for the rest, as the connection stays open.
    tracker.deliver(device, Bytes(whole.begin(), whole.begin() + 7));
    EXPECT_EQ(update(1), -1);
    EXPECT_EQ(device->ctxt, nullptr);
    EXPECT_EQ(keys_of(track("a")), "3:1.000000:1 ");
    EXPECT_EQ(keys_of(track("b")), "");
}

TEST_F(Protocol, FieldSplitByAShortPauseStillArrivesWhole)
{
    const Bytes whole = put_bytes(1, 9, 2.0f, 0);
    std::thread rest([&] {
        // The delay puts the first part on the wire before the rest, and it must stay shorter than
        // the time the device waits inside a message.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        tracker.send(Bytes(whole.begin() + 6, whole.end()));
    });
    // Six bytes end after the first byte of the row, so the update starts in the middle of a field
    // and has to wait for the other thread's bytes.
    tracker.deliver(device, Bytes(whole.begin(), whole.begin() + 6));
    EXPECT_EQ(update(0), 0);
    rest.join();
    EXPECT_EQ(keys_of(track("b")), "9:2.000000:0 ");
    EXPECT_NE(device->ctxt, nullptr);
}

} // namespace
