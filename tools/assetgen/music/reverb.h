// A small hall: parallel damped comb filters into series all-passes per
// channel, the right channel's delays slightly longer for width. Processes the
// whole mono send bus in one call on the asset generator's single thread.
#pragma once

#include "stereo_buffer.h"

#include <cstddef>
#include <vector>

class Reverb {
public:
    // `room` sets the tail length (comb feedback, below 1), `damping` how fast highs die (0..1).
    Reverb(float room, float damping);

    StereoBuffer process(const std::vector<float>& send);

private:
    float room;
    float damping;
};
