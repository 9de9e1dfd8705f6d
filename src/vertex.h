// The one vertex record of every mesh. Its memory image is the GPU vertex
// format that the basic pipeline declares (stride 48, four attributes).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 color;
    glm::vec2 uv;
    float pad = 0.0f;
};

static_assert(sizeof(Vertex) == 48, "Vertex is the GPU vertex format");
