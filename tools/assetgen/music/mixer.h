// The mix buses. Every rendered note is added to a bus through its
// instrument's channel strip (level, pan, echo and reverb sends, whether the
// kick ducks it); the mixdown then pumps the ducked bus under the kick, runs
// the ping-pong echo and the hall reverb and sums it all. Owns the buses for
// one render; used by the asset generator's single thread.
#pragma once

#include "stereo_buffer.h"

#include <cstddef>
#include <vector>

struct Channel {
    float gain;
    float pan;    // -1 left .. 1 right
    float reverb; // send level
    float echo;   // send level
    bool ducked;  // pumps under the kick
};

class Mixer {
public:
    explicit Mixer(std::size_t frames);

    // Samples beyond the end of the piece are dropped.
    void add(const Channel& channel, std::size_t start, const StereoBuffer& voice);

    StereoBuffer mixdown(const std::vector<std::size_t>& kick_frames);

private:
    StereoBuffer dry;
    StereoBuffer ducked;
    std::vector<float> reverb_send;
    std::vector<float> echo_send;
};
