// The live build's music against the demo clock, on simulated time: a
// simulated sound card takes the music in blocks at its own speed, and a clip
// whose every frame carries its own number says where in the music the card
// is. After playing, a pause, a seek and a loop jump, the music stays with the
// clock; a card 1 % fast or slow draws the clock along, the pull's sign
// following the card, and a gap closes; a paused card, or a clock outside the
// clip, draws nothing.
#include "music_clock.h"
#include "music_follower.h"
#include "music_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int SECONDS = 30;
// Frames a second, as the live loop runs about.
constexpr uint32_t FRAME_RATE = 100;

// A sound card that takes its data in blocks of BLOCK frames as its own clock
// asks, `speed` times as fast as the clip's rate, nothing while paused.
class SimulatedCard final : public MusicOutput {
public:
    static constexpr size_t BLOCK = 512;
    static constexpr size_t FRAME_BYTES = 4;

    size_t queued() const override { return bytes_.size() - taken_; }
    void restart(const SDL_AudioSpec&, const uint8_t* bytes, size_t size) override
    {
        bytes_.assign(bytes, bytes + size);
        taken_ = 0;
    }
    void put(const uint8_t* bytes, size_t size) override { bytes_.insert(bytes_.end(), bytes, bytes + size); }
    void pause() override { paused_ = true; }
    void resume() override { paused_ = false; }

    // The card's clock runs for the seconds: it takes every block that falls due.
    void run(double seconds)
    {
        if (paused_) {
            return;
        }
        due_ += seconds * RATE * speed;
        while (due_ >= BLOCK && queued() >= BLOCK * FRAME_BYTES) {
            taken_ += BLOCK * FRAME_BYTES;
            due_ -= BLOCK;
            // Frame k of the clip holds k + 1 over its two channels.
            int16_t frame[2];
            std::memcpy(frame, bytes_.data() + taken_ - FRAME_BYTES, sizeof frame);
            heard_ = static_cast<double>(frame[0] + (static_cast<long>(frame[1]) << 15) - 1) / RATE;
        }
    }
    // Takes data ahead of the clock, as a card that started early.
    void skip(size_t frames)
    {
        taken_ += frames * FRAME_BYTES;
    }
    // The clip second of the last frame the card took; negative before any.
    double heard() const { return heard_; }
    bool paused() const { return paused_; }

    double speed = 1.0;

private:
    std::vector<uint8_t> bytes_;
    size_t taken_ = 0;
    double due_ = 0.0;
    double heard_ = -1.0;
    bool paused_ = true; // a device opened paused, as the music player's is
};

class MusicFollowerTest : public testing::Test {
protected:
    MusicFollowerTest()
    {
        samples.resize(static_cast<size_t>(RATE) * SECONDS * 2);
        for (size_t k = 0; k < samples.size() / 2; ++k) {
            samples[2 * k] = static_cast<int16_t>((k + 1) & 0x7fff);
            samples[2 * k + 1] = static_cast<int16_t>((k + 1) >> 15);
        }
        clip.spec = SDL_AudioSpec{SDL_AUDIO_S16LE, 2, RATE};
        clip.data = reinterpret_cast<Uint8*>(samples.data());
        clip.length = static_cast<Uint32>(samples.size() * sizeof(int16_t));
        timer = create_sync_timer(4, "no-such-folder-for-follower-test/naytos", nullptr, 0);
        follower = std::make_unique<MusicFollower>(&card, clip);
        clock = std::make_unique<MusicClock>(step, *follower, *timer);
        clock->start();
    }

    // Gaps between the music the card took and the clock, once a frame.
    struct Gaps {
        int within = 0;
        int beyond = 0;
        double worst = 0.0;
        double last = 0.0;
        double pulled = 0.0; // the pulls added up
    };

    // Runs frames for the simulated seconds as the live loop does: the step
    // (drawn by the pull), the loop jump, the follower, then the card's time.
    // The gaps are those of the second half.
    Gaps frames(double seconds)
    {
        Gaps gaps;
        const int count = static_cast<int>(seconds * FRAME_RATE);
        int since_jump = count;
        for (int frame = 0; frame < count; ++frame) {
            const double pull = follower->pull(*timer);
            timer->update(clock->step());
            if (loop_to > 0 && timer->row >= loop_to) {
                timer->row = loop_from;
                since_jump = 0;
            }
            follower->follow(*timer);
            card.run(1.0 / FRAME_RATE);
            ++since_jump;
            // Right after a jump the card still plays the block it took before.
            if (frame >= count / 2 && since_jump > 2 && timer->playing && card.heard() >= 0.0) {
                const double gap = card.heard() - timer->time();
                (std::abs(gap) <= allowance() ? gaps.within : gaps.beyond)++;
                gaps.worst = std::max(gaps.worst, std::abs(gap));
                gaps.last = gap;
                gaps.pulled += pull;
            }
        }
        return gaps;
    }

    void expect_with_clock(const Gaps& gaps, const char* when)
    {
        EXPECT_GT(gaps.within, 10) << when;
        EXPECT_EQ(gaps.beyond, 0) << when << ": " << gaps.beyond << " of " << gaps.within + gaps.beyond
                                  << " frames apart by more than " << allowance() << " s, at most " << gaps.worst
                                  << " s";
    }

    // What may stand between the last frame taken and the clock besides the
    // drift the follower allows: one block of the card's.
    static double allowance() { return MusicFollower::TOLERANCE + static_cast<double>(SimulatedCard::BLOCK) / RATE; }

    std::vector<int16_t> samples;
    AudioClip clip;
    SimulatedCard card;
    FixedStep step{FRAME_RATE, false};
    std::unique_ptr<SyncTimer> timer;
    std::unique_ptr<MusicFollower> follower;
    std::unique_ptr<MusicClock> clock;
    double loop_from = 0.0;
    double loop_to = 0.0;
};

TEST_F(MusicFollowerTest, StaysWithTheClockThroughPauseSeekAndLoop)
{
    expect_with_clock(frames(1.5), "playing from the start");
    ASSERT_GT(card.heard(), 0.5) << "the card took no music; the follower is at " << follower->position() << " s, "
                                 << card.queued() << " bytes queued";

    timer->playing = false;
    frames(0.3);
    const double held = follower->position();
    frames(0.5);
    EXPECT_TRUE(card.paused());
    EXPECT_NEAR(follower->position(), held, 0.001) << "the music went on while the clock was held";
    timer->playing = true;
    expect_with_clock(frames(1.0), "after the pause");

    timer->row = 40.0; // 10 s: a seek
    expect_with_clock(frames(1.0), "after the seek");
    EXPECT_GT(timer->time(), 10.0);

    loop_from = 80.0; // rows 80 to 84: one second over and over
    loop_to = 84.0;
    timer->row = 80.0;
    expect_with_clock(frames(2.5), "in the loop");
    EXPECT_GE(timer->row, 80.0);
    EXPECT_LT(timer->row, 84.0);
}

// Without the pull a card 1 % off would leave the picture 0.1 s from the
// sound after ten seconds: the clock follows the card instead, pulled the
// card's way, and a gap the card starts with closes.
TEST_F(MusicFollowerTest, TheClockFollowsACardThatRunsFastOrSlow)
{
    const struct {
        const char* what;
        double speed;
        size_t ahead; // frames the card takes before the clock starts
        double sign;  // of the pull added up
    } cases[] = {
        {"1 % fast", 1.01, 0, 1.0},
        {"1 % slow", 0.99, 0, -1.0},
        {"1 % fast and 30 ms ahead", 1.01, RATE * 3 / 100, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        card = SimulatedCard();
        card.speed = c.speed;
        timer->row = 0.0;
        follower = std::make_unique<MusicFollower>(&card, clip);
        clock = std::make_unique<MusicClock>(step, *follower, *timer);
        frames(0.1);
        card.skip(c.ahead);
        const double start = timer->time();
        const Gaps gaps = frames(10.0);
        expect_with_clock(gaps, c.what);
        EXPECT_GT(gaps.pulled * c.sign, 0.04) << "the clock was pulled " << gaps.pulled << " s";
        EXPECT_LT(std::abs(gaps.last), 0.005 + static_cast<double>(SimulatedCard::BLOCK) / RATE)
            << "the gap did not close";
        // The clock kept the card's pace, not its own, and made up the card's start.
        EXPECT_NEAR(timer->time() - start, 10.0 * c.speed + static_cast<double>(c.ahead) / RATE,
                    static_cast<double>(SimulatedCard::BLOCK) / RATE);
    }
}

TEST_F(MusicFollowerTest, APausedCardOrAClockOutsideTheMusicDrawsNothing)
{
    frames(1.0);
    timer->playing = false;
    follower->follow(*timer);
    EXPECT_EQ(follower->pull(*timer), 0.0);
    const double held = timer->time();
    frames(1.0);
    EXPECT_EQ(timer->time(), held);

    timer->playing = true;
    for (const double row : {-8.0, SECONDS * 4.0 + 8.0}) {
        timer->row = row;
        follower->follow(*timer);
        card.speed = 1.05;
        for (int frame = 0; frame < 50; ++frame) {
            EXPECT_EQ(follower->pull(*timer), 0.0) << "at row " << timer->row;
            const double before = timer->time();
            timer->update(clock->step());
            follower->follow(*timer);
            card.run(1.0 / FRAME_RATE);
            EXPECT_NEAR(timer->time() - before, 1.0 / FRAME_RATE, 1e-9) << "the clock left its own pace";
        }
    }
}

} // namespace
