// The demo's motion as plain functions of the sync values and the time: the
// rotating grid, the shaking washing machine and its door, the phase objects'
// spiral, the camera and the end rule. No GPU, no state; the scene's update
// applies them to its transforms every frame.
#pragma once

#include "demo_content.h"
#include "transform.h"

#include <cstdint>

namespace scene_motion {

using demo_content::DOOR_HINGE;

// The demo ends when "exit" is exactly 1.0 (a NaN never matches) or Escape was pressed.
bool exit_requested(float exit, bool escape);

glm::vec3 grid_position(uint32_t i);
glm::vec3 grid_axis(uint32_t i);
// Turns a grid cube by dt x 1.8 radians about its own axis, on top of its current rotation.
glm::quat grid_rotation(const glm::quat& rotation, uint32_t i, double dt);

glm::vec3 body_position(double time, float shake);
Transform door_transform(const glm::vec3& body_position, float door_angle);

// Progress and jitter of object i of n: phase 20 streams in from the far end, phase 40 streams out.
float phase20_progress(float phase_fraction, uint32_t i, size_t n);
float phase40_progress(float phase_fraction, uint32_t i, size_t n);
float phase20_jitter(uint32_t i, size_t n);
float phase40_jitter(uint32_t i, size_t n);
// Places one phase object on the spiral along -y and tumbles it.
void place_phase_object(Transform& t, float progress, float jitter, double time);

// The camera's lens: the vertical field of view in radians and the near and far planes.
inline constexpr float FIELD_OF_VIEW = 1.5707964f;
inline constexpr float NEAR_PLANE = 0.125f;
inline constexpr float FAR_PLANE = 1024.0f;

// The camera: looks from the eye at the origin, +z up. A degenerate eye (at the
// origin, or straight above or below it) leaves `view` as it was.
void look_at_origin(glm::mat4& view, const glm::vec3& eye);
// Perspective of a swapchain of width x height; a 0 x 0 swapchain leaves `projection` as it was.
void perspective_for(glm::mat4& projection, uint32_t width, uint32_t height);

} // namespace scene_motion
