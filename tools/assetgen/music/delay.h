// A ping-pong echo: the send bounces between the left and right channels with
// a darkening feedback path, which gives the calliope its width. Processes the
// whole send bus in one call on the asset generator's single thread.
#pragma once

#include "stereo_buffer.h"

#include <cstddef>
#include <vector>

class PingPongDelay {
public:
    PingPongDelay(std::size_t delay_frames, float feedback, double damping_hz);

    // Echoes of the mono `send`; the first repeat comes on the left.
    StereoBuffer process(const std::vector<float>& send);

private:
    std::size_t delay_frames;
    float feedback;
    double damping_hz;
};
