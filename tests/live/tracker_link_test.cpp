// The live build's link to the editor, on the frames' own clock: no editor
// costs nothing, an editor that appears late is found within the retry
// interval and asked for every track in order, one that leaves is reported
// once, has the tracks read from their files again and is found again when
// it comes back, and one slow to answer the greeting is waited for frame by
// frame, not inside a frame.
#include "tracker_link.h"

#include "demo_content.h"
#include "demo_tracks.h"
#include "live/program_helpers.h"
#include "support/scratch_dir.h"
#include "support/tracker_peer.h"
#include "support/wire_peer.h"
#include "sync/protocol.h"
#include "sync/tcp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::free_port;
using testsupport::TrackerPeer;
using Clock = std::chrono::steady_clock;

class TrackerLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = create_sync_device("naytos");
        ASSERT_TRUE(device);
        for (const char* name : demo_content::TRACK_NAMES) {
            ASSERT_TRUE(get_track(device, name));
        }
    }
    void TearDown() override { destroy_sync_device(device); }

    // The frame loop's part: the link once a frame, until it attaches or
    // `limit` has passed on the frames' clock. The link is told the time, a
    // frame later each frame; each frame also lasts a real moment, for the
    // sockets and the editor's thread to move on.
    bool frames_until_connected(std::chrono::milliseconds limit)
    {
        for (const auto end = now + limit; now < end; frame()) {
            if (link.update(*device, now) == TrackerLink::Change::Connected) {
                return true;
            }
        }
        return false;
    }
    void frame()
    {
        now += FRAME;
        std::this_thread::sleep_for(FRAME);
    }

    // An editor on the port, in a thread of its own: accepts and returns the track requests.
    std::future<std::vector<std::string>> editor(std::unique_ptr<TrackerPeer>& peer)
    {
        peer = std::make_unique<TrackerPeer>(port);
        return std::async(std::launch::async, [&peer] {
            if (!peer->accept(10s)) {
                return std::vector<std::string>{};
            }
            return peer->wait_for_requests(demo_content::TRACK_COUNT, 10s);
        });
    }

    static constexpr std::chrono::milliseconds FRAME{10};
    ScratchDir scratch; // the device's track files
    uint16_t port = free_port();
    SyncDevice* device = nullptr;
    TrackerLink link{"127.0.0.1", port};
    Clock::time_point now = Clock::now();
};

TEST_F(TrackerLinkTest, FindsALateEditorAndFindsItAgainAfterItLeft)
{
    const std::vector<std::string> order(demo_content::TRACK_NAMES.begin(), demo_content::TRACK_NAMES.end());
    // No editor yet: frames go on unconnected.
    EXPECT_FALSE(frames_until_connected(300ms));
    EXPECT_EQ(device->ctxt, nullptr);

    std::unique_ptr<TrackerPeer> peer;
    auto requests = editor(peer);
    const auto appeared = now;
    ASSERT_TRUE(frames_until_connected(5s));
    EXPECT_LE(now - appeared, TrackerLink::RETRY_INTERVAL + 20 * FRAME);
    EXPECT_EQ(requests.get(), order);

    // While the editor holds the tracks, the first gets a file and the
    // second a key from the editor and a file cut short; the third has none.
    const char* from_file = demo_content::TRACK_NAMES[0];
    const char* refused = demo_content::TRACK_NAMES[1];
    const char* missing = demo_content::TRACK_NAMES[2];
    write_file(track_file_name("naytos", from_file), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1});
    write_file(track_file_name("naytos", refused), {1, 0, 0, 0, 0});
    peer->put_key(static_cast<uint32_t>(peer->index_of(refused)), 4, 2.0f);
    ASSERT_GT(socket_wait(tcp_socket(device->ctxt), SOCKET_READABLE, 10000), 0);
    update_device(device, 0, nullptr, nullptr);
    ASSERT_EQ(get_track(device, refused)->key_count, 1);

    // The editor leaves: once its end reaches the demo, the next exchange
    // drops the connection, and the link tries again.
    peer.reset();
    ASSERT_GT(socket_wait(tcp_socket(device->ctxt), SOCKET_READABLE, 10000), 0);
    update_device(device, 0, nullptr, nullptr);
    ASSERT_EQ(device->ctxt, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(link.update(*device, now), TrackerLink::Change::EditorLeft) << "so the build can end the editor's pause";
    const std::string said = testing::internal::GetCapturedStderr();
    const SyncTrack* read = get_track(device, from_file);
    ASSERT_EQ(read->key_count, 1) << "the tracks are read from their files again";
    EXPECT_EQ(read->keys[0].value, 1.0f);
    EXPECT_EQ(get_track(device, refused)->key_count, 1) << "a refused file leaves the track as it was";
    const std::string named = std::string(track_file_name("naytos", refused)) + " is not a track file";
    EXPECT_NE(said.find(named), std::string::npos) << said;
    EXPECT_EQ(said.find(track_file_name("naytos", missing)), std::string::npos) << "a missing file is silent\n" << said;
    EXPECT_FALSE(frames_until_connected(200ms));

    auto again = editor(peer);
    ASSERT_TRUE(frames_until_connected(5s));
    EXPECT_EQ(again.get(), order);
}

// An editor that takes the greeting but answers only when told to: the frames
// in between go on, and the answer still finds the same connection.
TEST_F(TrackerLinkTest, WaitsForALateGreetingReplyAcrossFrames)
{
    WirePeer editor = WirePeer::listening(port);
    std::atomic<bool> answer{false};
    // What the editor reads after its answer: the first track request's command byte.
    auto first_request = std::async(std::launch::async, [&] {
        bool ok = editor.accept(10s) && editor.receive(19).size() == 19;
        while (ok && !answer) {
            std::this_thread::sleep_for(5ms);
        }
        if (!ok) {
            return -1;
        }
        editor.send("hello, demo!");
        const Bytes command = editor.receive(1);
        return command.size() == 1 ? static_cast<int>(command[0]) : -1;
    });

    // While the editor holds its answer back, every frame returns at once, unconnected.
    for (int count = 0; count < 30; ++count, frame()) {
        EXPECT_EQ(link.update(*device, now), TrackerLink::Change::None);
    }
    EXPECT_EQ(device->ctxt, nullptr);
    answer = true;
    EXPECT_TRUE(frames_until_connected(2s));
    EXPECT_EQ(first_request.get(), 2) << "the track requests follow on the connection that waited";
}

} // namespace
