// What a scene shows in one frame, as the renderer takes it: the camera, the
// demo time, the texture every draw samples and the draws in order. Plain
// data the scene makes anew each frame; the renderer keeps none of it.
#pragma once

#include "engine/draw_list.h"

#include <glm/mat4x4.hpp>

#include <cstddef>

struct SceneFrame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    double time = 0.0;
    size_t texture = 0; // a Resman id
    DrawList draws;
};
