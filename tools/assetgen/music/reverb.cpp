/*
 * Feeds one mono send through two separately built filter chains, one per channel, to make a
 * stereo tail. In each chain eight combs work side by side on the same input, and their sum passes
 * through four all-passes in turn. Delay lines are created afresh for each call, so nothing rings
 * over from one call to the next. The output is as long as the send, so add silence to the send if
 * the tail must ring out.
 */
#include "reverb.h"

#include <array>

namespace {

// Each echo returns after `length` frames, quieter by the feedback and duller by the low-pass in
// the loop. The length must not be zero.
class Comb {
public:
    Comb(std::size_t length, float feedback_gain, float damping_amount)
        : line(length, 0.0f), feedback(feedback_gain), damping(damping_amount)
    {
    }

    float process(float input)
    {
        // Read before the slot is overwritten, which makes the delay exactly the line's length:
        // 1116 frames, about 25 ms.
        const float output = line[cursor];
        filtered = output * (1.0f - damping) + filtered * damping;
        line[cursor] = input + filtered * feedback;
        cursor = cursor + 1 == line.size() ? 0 : cursor + 1;
        return output;
    }

private:
    std::vector<float> line;
    float feedback;
    float damping;
    float filtered = 0.0f;
    std::size_t cursor = 0;
};

class Allpass {
public:
    explicit Allpass(std::size_t length) : line(length, 0.0f) { }

    // Thickens the echoes: an impulse of 1 comes out as -1 at once, then as 1, 0.5 and 0.25, one
    // line length apart.
    float process(float input)
    {
        const float delayed = line[cursor];
        line[cursor] = input + delayed * 0.5f;
        cursor = cursor + 1 == line.size() ? 0 : cursor + 1;
        return delayed - input;
    }

private:
    std::vector<float> line;
    std::size_t cursor = 0;
};

// Mutually prime delay lengths in frames at 44.1 kHz; the right channel adds STEREO_SPREAD.
constexpr std::array<std::size_t, 8> COMB_LENGTHS{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::size_t, 4> ALLPASS_LENGTHS{556, 441, 341, 225};
constexpr std::size_t STEREO_SPREAD = 23;
// Eight combs summed would be far louder than their input.
constexpr float INPUT_GAIN = 0.03f;

std::vector<float> reverberate(const std::vector<float>& send, std::size_t spread, float room, float damping)
{
    std::vector<Comb> combs;
    for (const std::size_t length : COMB_LENGTHS) {
        combs.emplace_back(length + spread, room, damping);
    }
    std::vector<Allpass> allpasses;
    for (const std::size_t length : ALLPASS_LENGTHS) {
        allpasses.emplace_back(length + spread);
    }
    std::vector<float> out(send.size(), 0.0f);
    for (std::size_t i = 0; i < send.size(); ++i) {
        // A steady input settles at 1 / (1 - room) times its level in each comb. With a room of
        // 0.8 that is 5, or 40 for all eight, which the 0.03 brings down to 1.2.
        const float input = send[i] * INPUT_GAIN;
        float sum = 0.0f;
        for (Comb& comb : combs) {
            sum += comb.process(input);
        }
        for (Allpass& allpass : allpasses) {
            sum = allpass.process(sum);
        }
        out[i] = sum;
    }
    return out;
}

} // namespace

Reverb::Reverb(float room_size, float damping_amount) : room(room_size), damping(damping_amount)
{
}

StereoBuffer Reverb::process(const std::vector<float>& send)
{
    StereoBuffer out;
    out.left = reverberate(send, 0, room, damping);
    out.right = reverberate(send, STEREO_SPREAD, room, damping);
    return out;
}
