/*
 * Runs the send through two delay lines that feed each other, sharing one cursor; the output is
 * echoes only, cut off where the send ends.
 */
#include "delay.h"

#include "filter.h"

PingPongDelay::PingPongDelay(std::size_t frames, float feedback_gain, double damping)
    : delay_frames(frames), feedback(feedback_gain), damping_hz(damping)
{
}

StereoBuffer PingPongDelay::process(const std::vector<float>& send)
{
    StereoBuffer out(send.size());
    std::vector<float> left_line(delay_frames, 0.0f);
    std::vector<float> right_line(delay_frames, 0.0f);
    OnePole left_damping(damping_hz);
    OnePole right_damping(damping_hz);
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < send.size(); ++i) {
        // Both slots are read before they are overwritten, so an impulse returns left after
        // delay_frames, then right after twice that, scaled by the feedback.
        const float left = left_line[cursor];
        const float right = right_line[cursor];
        left_line[cursor] = left_damping.low(send[i] + feedback * right);
        right_line[cursor] = right_damping.low(feedback * left);
        out.left[i] = left;
        out.right[i] = right;
        cursor = cursor + 1 == delay_frames ? 0 : cursor + 1;
    }
    return out;
}
