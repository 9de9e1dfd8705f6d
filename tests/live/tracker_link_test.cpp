// The live build's link to the editor: no editor costs nothing, an editor that
// appears late is found within the retry interval and asked for every track
// in order, and one that leaves and comes back is found again.
#include "tracker_link.h"

#include "demo_content.h"
#include "live/program_helpers.h"
#include "support/tracker_peer.h"
#include "sync/protocol.h"

#include <gtest/gtest.h>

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
        device = create_sync_device("no-such-folder-for-link-test/naytos");
        ASSERT_TRUE(device);
        for (const char* name : demo_content::TRACK_NAMES) {
            ASSERT_TRUE(get_track(device, name));
        }
    }
    void TearDown() override { destroy_sync_device(device); }

    // The frame loop's part: the link once a frame, until it attaches or the time is up.
    bool frames_until_connected(std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (link.update(*device)) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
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

    uint16_t port = free_port();
    SyncDevice* device = nullptr;
    TrackerLink link{"127.0.0.1", port};
};

TEST_F(TrackerLinkTest, FindsALateEditorAndFindsItAgainAfterItLeft)
{
    const std::vector<std::string> order(demo_content::TRACK_NAMES.begin(), demo_content::TRACK_NAMES.end());
    // No editor yet: frames go on unconnected.
    EXPECT_FALSE(frames_until_connected(300ms));
    EXPECT_EQ(device->ctxt, nullptr);

    std::unique_ptr<TrackerPeer> peer;
    auto requests = editor(peer);
    const auto appeared = Clock::now();
    ASSERT_TRUE(frames_until_connected(5s));
    EXPECT_LT(Clock::now() - appeared, TrackerLink::RETRY_INTERVAL + 500ms);
    EXPECT_EQ(requests.get(), order);

    // The editor leaves: the next exchange drops the connection, and the link tries again.
    peer.reset();
    for (int i = 0; i < 100 && device->ctxt; ++i) {
        update_device(device, 0, nullptr, nullptr);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(device->ctxt, nullptr);
    EXPECT_FALSE(frames_until_connected(200ms));

    auto again = editor(peer);
    ASSERT_TRUE(frames_until_connected(5s));
    EXPECT_EQ(again.get(), order);
}

} // namespace
