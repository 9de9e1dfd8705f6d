// An object's placement: position, uniform scale and orientation, and the model
// matrix made from them (translate x rotate x scale).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct Transform {
    glm::vec3 position{0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    glm::quat rotation = glm::identity<glm::quat>(); // stored x, y, z, w
};

glm::mat4 model_matrix(const Transform& t);
