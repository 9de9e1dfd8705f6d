/*
 * Sums rendered voices into two stereo buses and two mono sends, then combines them into the final
 * mix. Each add() writes to the dry or the ducked bus and to both sends; mixdown() then dips the
 * ducked bus at the kicks, runs the echo, and runs the reverb last because it also takes in some
 * of the echo. The buses and sends share one length, fixed at construction.
 */
#include "mixer.h"

#include "delay.h"
#include "envelope.h"
#include "reverb.h"
#include "timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float DUCK_DEPTH = 0.45f;
constexpr double DUCK_RECOVERY = 0.11; // seconds
constexpr std::size_t DUCK_ATTACK_FRAMES = 130;
constexpr double ECHO_BEATS = 0.75; // a dotted eighth
constexpr float ECHO_FEEDBACK = 0.38f;
constexpr double ECHO_DAMPING_HZ = 3500.0;
constexpr float ECHO_INTO_REVERB = 0.3f;
constexpr float REVERB_ROOM = 0.84f;
constexpr float REVERB_DAMPING = 0.35f;

// Gain of the ducked bus: dips quickly at each kick and recovers exponentially.
std::vector<float> duck_gain(const std::vector<std::size_t>& kick_frames, std::size_t frames)
{
    std::vector<float> gain(frames, 1.0f);
    const float recovery = static_cast<float>(std::exp(-1.0 / (DUCK_RECOVERY * SAMPLE_RATE)));
    std::size_t next_kick = 0;
    float depth = 0.0f;
    float release_from = 0.0f;
    // Starting with the attack already over keeps the gain at 1 until the first kick.
    std::size_t since_kick = DUCK_ATTACK_FRAMES;
    for (std::size_t i = 0; i < frames; ++i) {
        // The kick frames must be in ascending order, as the list is walked once. Kicks on the
        // same frame are all consumed here and cause one dip.
        while (next_kick < kick_frames.size() && kick_frames[next_kick] <= i) {
            // A kick that lands during recovery glides from the current depth, so the gain does
            // not jump back up first.
            release_from = depth;
            since_kick = 0;
            ++next_kick;
        }
        if (since_kick < DUCK_ATTACK_FRAMES) {
            // Glide into the dip rather than stepping, which would click.
            const float progress = static_cast<float>(since_kick + 1) / static_cast<float>(DUCK_ATTACK_FRAMES);
            depth = release_from + (1.0f - release_from) * progress;
            ++since_kick;
        } else {
            depth *= recovery;
        }
        // At full depth the gain is 1 - 0.45 = 0.55; 0.11 seconds into the recovery the depth is
        // 0.37 and the gain about 0.83.
        gain[i] = 1.0f - DUCK_DEPTH * depth;
    }
    return gain;
}

} // namespace

Mixer::Mixer(std::size_t frames) : dry(frames), ducked(frames), reverb_send(frames, 0.0f), echo_send(frames, 0.0f)
{
}

void Mixer::add(const Channel& channel, std::size_t start, const StereoBuffer& voice)
{
    // This also keeps the subtraction for the count below from wrapping round.
    if (start >= dry.frames()) {
        return;
    }
    // Constant-power pan, normalised so that the centre passes both sides at unity.
    const double angle = (static_cast<double>(channel.pan) + 1.0) * std::numbers::pi / 4.0;
    // In the centre the cosine of 45 degrees times the root of two gives 1; hard left gives 1.41
    // and 0.
    const float left_gain = channel.gain * static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
    const float right_gain = channel.gain * static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
    StereoBuffer& bus = channel.ducked ? ducked : dry;
    // A voice that rings past the end of the mix is cut there.
    const std::size_t count = std::min(voice.frames(), dry.frames() - start);
    for (std::size_t i = 0; i < count; ++i) {
        const float left = voice.left[i] * left_gain;
        const float right = voice.right[i] * right_gain;
        bus.left[start + i] += left;
        bus.right[start + i] += right;
        // The sends are taken after gain and pan but before ducking, so echoes and reverb of a
        // ducked channel do not dip with the kick.
        const float mono = 0.5f * (left + right);
        reverb_send[start + i] += mono * channel.reverb;
        echo_send[start + i] += mono * channel.echo;
    }
}

StereoBuffer Mixer::mixdown(const std::vector<std::size_t>& kick_frames)
{
    const std::size_t frames = dry.frames();
    StereoBuffer mix = dry;
    const std::vector<float> gain = duck_gain(kick_frames, frames);
    for (std::size_t i = 0; i < frames; ++i) {
        mix.left[i] += ducked.left[i] * gain[i];
        mix.right[i] += ducked.right[i] * gain[i];
    }

    PingPongDelay echo(beats_to_frames(ECHO_BEATS), ECHO_FEEDBACK, ECHO_DAMPING_HZ);
    const StereoBuffer echoes = echo.process(echo_send);
    for (std::size_t i = 0; i < frames; ++i) {
        mix.left[i] += echoes.left[i];
        mix.right[i] += echoes.right[i];
        // This adds to the stored send, so a second mixdown would feed the echoes into the reverb
        // twice.
        reverb_send[i] += ECHO_INTO_REVERB * 0.5f * (echoes.left[i] + echoes.right[i]);
    }

    Reverb hall(REVERB_ROOM, REVERB_DAMPING);
    const StereoBuffer tail = hall.process(reverb_send);
    for (std::size_t i = 0; i < frames; ++i) {
        mix.left[i] += tail.left[i];
        mix.right[i] += tail.right[i];
    }
    return mix;
}
