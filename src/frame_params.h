// The per-frame parameters the GPU reads: the camera's matrices and the demo
// time, 272 bytes, written whole by every frame's update.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <cstdint>

struct FrameParams {
    glm::mat4 view{0.0f};
    glm::mat4 projection{0.0f};
    glm::mat4 view_projection{0.0f};
    glm::mat4 inverse_view_projection{0.0f};
    float time = 0.0f;
    uint32_t padding[3] = {0, 0, 0};
};

static_assert(sizeof(FrameParams) == 272, "FrameParams is a GPU record");

// The record for a camera and a demo time: view_projection = projection ×
// view and its inverse, the time rounded to float, the padding zero.
inline FrameParams frame_params_for(const glm::mat4& view, const glm::mat4& projection, double time)
{
    FrameParams params;
    params.view = view;
    params.projection = projection;
    params.view_projection = projection * view;
    params.inverse_view_projection = glm::inverse(params.view_projection);
    params.time = static_cast<float>(time);
    return params;
}
