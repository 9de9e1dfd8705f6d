// A block of stereo float samples: one voice's output, a mix bus or the final
// mix. Plain data; used by the asset generator's single thread.
#pragma once

#include <cstddef>
#include <vector>

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    StereoBuffer() = default;
    explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) { }

    std::size_t frames() const { return left.size(); }

    void set(std::size_t index, float mono)
    {
        left[index] = mono;
        right[index] = mono;
    }
};
