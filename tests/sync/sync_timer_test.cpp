/*
 * Drives a SyncTimer in two settings: connected to a fake tracker over a local socket, and alone
 * with track files on disk. The fixture connects and uses up the request for track "x", so each
 * test starts with no old bytes waiting. Tests then deliver raw tracker bytes, call update to have
 * them applied, and check the row, the time and the reports sent back.
 */
#include "sync_timer.h"

#include "support/wire_peer.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

Bytes report(uint8_t row)
{
    return {0x03, 0x00, 0x00, 0x00, row};
}

// A timer at 4 rows per second connected to a fake tracker that has taken the
// request for track "x".
class TimerWithTracker : public ::testing::Test {
protected:
    ScratchDir scratch;
    WirePeer tracker = WirePeer::listening();
    std::unique_ptr<SyncTimer> timer;

    void SetUp() override
    {
        tracker.serve([&] { timer = create_sync_timer(4, "naytos", "localhost", tracker.port()); });
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(timer->device->ctxt, nullptr);
        // Asking for the value is what sends the request: one command byte, four length bytes and
        // the one-letter name make the 6 bytes read next.
        EXPECT_EQ(timer->value("x"), 0.0f);
        ASSERT_EQ(tracker.receive(6), request_bytes("x"));
    }

    void pause(uint8_t flag)
    {
        // Delivered bytes take effect in update; an elapsed time of 0.0 applies them without
        // moving the row.
        tracker.deliver(timer->device, {0x04, flag});
        ASSERT_EQ(timer->update(0.0), 0);
    }
};

TEST_F(TimerWithTracker, AdvancesByRealTimeAndHandsOnWholeRows)
{
    // Each 0.1 s adds 0.4 rows, so the row goes 0.4, 0.8, 1.2 and its whole part 0, 0, 1.
    EXPECT_EQ(timer->update(0.1), 0);
    EXPECT_EQ(tracker.receive(5), report(0));
    EXPECT_EQ(timer->update(0.1), 0);
    EXPECT_EQ(timer->update(0.1), 0);
    // Row 0 again sends nothing, so the next report is row 1.
    EXPECT_EQ(tracker.receive(5), report(1));
    EXPECT_NEAR(timer->row, 1.2, 1e-12);
    EXPECT_NEAR(timer->time(), 0.3, 1e-12);
}

TEST_F(TimerWithTracker, PauseFlagZeroResumesAnyOtherPauses)
{
    for (const uint8_t flag : {0, 1, 255}) {
        SCOPED_TRACE(static_cast<int>(flag));
        // Starting from paused means flag 0 has to resume playback, not just leave it running.
        // Half a second is then 2 rows.
        pause(1);
        pause(flag);
        EXPECT_EQ(timer->playing, flag == 0);
        const double before = timer->row;
        ASSERT_EQ(timer->update(0.5), 0);
        EXPECT_EQ(timer->row, flag == 0 ? before + 2.0 : before);
    }
}

TEST_F(TimerWithTracker, SeekWorksPlayingOrPaused)
{
    for (const uint8_t flag : {1, 0}) {
        pause(flag);
        timer->row = 3.5;
        // 0x28 is row 40, which at 4 rows per second is 10 seconds.
        tracker.deliver(timer->device, {0x03, 0x00, 0x00, 0x00, 0x28});
        ASSERT_EQ(timer->update(0.0), 0);
        EXPECT_EQ(timer->row, 40.0);
        EXPECT_EQ(timer->time(), 10.0);
    }
}

TEST_F(TimerWithTracker, FractionalRowIsHandedOnWholeAndInterpolatedAsIs)
{
    tracker.deliver(timer->device, {0x00, 0, 0, 0, 0, 0, 0, 0, 7, 0,    0,    0,    0,    1,   // row 7, 0.0, Linear
                                    0x00, 0, 0, 0, 0, 0, 0, 0, 8, 0x40, 0x80, 0x00, 0x00, 0}); // row 8, 4.0
    timer->row = 7.75;
    ASSERT_EQ(timer->update(0.0), 0);
    EXPECT_EQ(tracker.receive(5), report(7));
    // Three quarters of the way from 0.0 to 4.0 is 3.0, though the tracker was told row 7.
    EXPECT_EQ(timer->value("x"), 3.0f);
}

TEST_F(TimerWithTracker, ReleasingTheTimerClosesTheConnection)
{
    timer.reset();
    EXPECT_TRUE(tracker.receive(1).empty());
}

TEST(SyncTimer, WithoutTrackerPlaysFromFiles)
{
    ScratchDir scratch;
    write_file("naytos_cam.x.track", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 16, 0, 0, 0, 0, 0, 0x20, 0xC0, 0});
    std::unique_ptr<SyncTimer> timer = create_sync_timer(4, "naytos", nullptr, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->device->ctxt, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        // The -1 says there is no connection, yet the row still moves by 2 each frame.
        EXPECT_EQ(timer->update(0.5), -1);
        EXPECT_EQ(timer->value("no file"), 0.0f);
    }
    EXPECT_EQ(timer->row, 6.0);
    // The name's characters up to its NUL are the track's name.
    const char names[] = "cam.x\0cam.xyz";
    EXPECT_FLOAT_EQ(timer->value(std::string_view(names, 5)), 1.0f - 3.5f * 6.0f / 16.0f);
    EXPECT_EQ(timer->save_tracks(), 0);
    // A track that was asked for but has no keys is saved too, as a bare count of zero.
    EXPECT_EQ(file_bytes("naytos_no-20file.track"), (Bytes{0, 0, 0, 0}));
}

TEST(SyncTimer, RefusedBaseGivesNoTimer)
{
    EXPECT_EQ(create_sync_timer(4, "/abs", nullptr, 0), nullptr);
}

} // namespace
