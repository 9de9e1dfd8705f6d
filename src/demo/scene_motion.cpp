/*
 * Computes positions, rotations and camera matrices from track values, time and object index. The
 * two streams share one path: a progress and a jitter per object, which place_phase_object() turns
 * into a place on the spiral. Only the grid's rotation and the two camera functions build on an
 * earlier value.
 */
#include "demo/scene_motion.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace scene_motion {

namespace {

// The two 16-bit halves of the low 32 bits of e x multiplier, exchanged.
float jitter(uint32_t i, size_t n, double multiplier)
{
    const double e = static_cast<double>(i) / static_cast<double>(n);
    // With i = 16 of 64, e is 0.25 and k is 437098581, halves 6669 and 38997; exchanged they make
    // 2555714061. The low bits become the high ones, so neighbouring objects get very different
    // values. Object 0 gets 0.
    const auto k = static_cast<uint32_t>(static_cast<int64_t>(e * multiplier));
    return static_cast<float>((k << 16) | (k >> 16));
}

double share(uint32_t i, size_t n)
{
    // Runs from 0 to just below 1 for i < n; n must not be 0.
    return static_cast<double>(i) / static_cast<double>(n);
}

} // namespace

bool exit_requested(float exit, bool escape)
{
    // An exact match: 0.99 or 1.5 does not end the demo.
    return exit == 1.0f || escape;
}

glm::vec3 grid_position(uint32_t i)
{
    const double x = std::fmod(static_cast<double>(i), 16.0) - 8.0;
    // Not a whole-number division, so each row climbs slightly: i = 17 gives x = -7, y = -6.9375,
    // then both times 3.
    const float y = static_cast<float>(i) / 16.0f - 8.0f;
    return glm::vec3(static_cast<float>(x), y, 0.0f) * 3.0f;
}

glm::vec3 grid_axis(uint32_t i)
{
    const auto y = static_cast<float>(static_cast<double>(0.4f) + (i % 5));
    const auto z = static_cast<float>(static_cast<double>(0.2f) + (i % 4));
    // x is 1 before normalising, so the length cannot be 0.
    return glm::normalize(glm::vec3(1.0f, y, z));
}

glm::quat grid_rotation(const glm::quat& rotation, uint32_t i, double dt)
{
    return glm::rotate(rotation, static_cast<float>(dt * 1.8), grid_axis(i));
}

glm::vec3 body_position(double time, float shake)
{
    // With shake 1, x swings within 0.2 either way and z stays between 0 and 0.6, so the body hops
    // up from its rest and does not sink below it.
    const glm::vec3 offset(static_cast<float>(std::sin(26.0 * time) * 0.2), 0.0f,
                           static_cast<float>(std::fabs(std::sin(16.0 * time) * 0.6)));
    return offset * shake;
}

Transform door_transform(const glm::vec3& body, float door_angle)
{
    Transform t;
    // Adding the body's offset keeps the door on the shaking machine.
    t.position = DOOR_HINGE + body;
    t.rotation = glm::quat(glm::vec3(0.0f, 0.0f, door_angle));
    return t;
}

float phase20_progress(float phase_fraction, uint32_t i, size_t n)
{
    // Object i = n/2 starts at 0.625 and reaches 0 when the fraction is 0.625; later objects
    // arrive sooner.
    return static_cast<float>(static_cast<double>(1.0f - phase_fraction) - 0.75 * share(i, n));
}

float phase40_progress(float phase_fraction, uint32_t i, size_t n)
{
    // Object n/2 waits at 0 until the fraction passes 0.375.
    return static_cast<float>(static_cast<double>(phase_fraction) - 0.75 * share(i, n));
}

float phase20_jitter(uint32_t i, size_t n)
{
    return jitter(i, n, 1748394324.0);
}

float phase40_jitter(uint32_t i, size_t n)
{
    return jitter(i, n, 1374195621.0);
}

void place_phase_object(Transform& t, float progress, float jitter_value, double time)
{
    // Written so that a NaN progress ends at 0.
    const float d = std::max(0.0f, std::min(progress, 1.0f));
    // The radius is 0 at d = 0 and about 2.56 at d = 1, where y is -12.
    const double r = std::log(12.0 * d + 1.0);
    const float s = d * 6.2831855f;
    t.position.x = static_cast<float>(std::sin(3.4 * s + 1.2 * time + jitter_value) * r);
    t.position.z = static_cast<float>(std::cos(7.3 * s + 1.2 * time + jitter_value) * r);
    t.position.y = -(12.0f * d);
    t.rotation = glm::quat(glm::vec3(static_cast<float>(1.5 * time + 422.0 * jitter_value),
                                     static_cast<float>(1.3 * time + 123.0 * jitter_value),
                                     static_cast<float>(0.3 * time + 12.0 * jitter_value)));
}

void look_at_origin(glm::mat4& view, const glm::vec3& eye)
{
    // The view needs a direction to the origin that is not along the up axis.
    if (eye.x == 0.0f && eye.y == 0.0f) {
        // Here the up axis and the view direction are parallel, and lookAtRH would fill the matrix
        // with NaN.
        return;
    }
    view = glm::lookAtRH(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
}

void perspective_for(glm::mat4& projection, uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0) {
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    projection = glm::perspectiveRH_NO(FIELD_OF_VIEW, aspect, NEAR_PLANE, FAR_PLANE);
}

} // namespace scene_motion
