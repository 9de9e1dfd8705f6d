/*
 * Stateless colour maths: shown squares albedo through linear, multiplies by light, then applies
 * the tone curve.
 */
#include "bake/shading.h"

#include "shader_programs.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>

namespace shading {

glm::vec3 sun_direction()
{
    return glm::normalize(dusk_light::SUN_DIRECTION);
}

glm::vec3 open_sky(const glm::vec3& normal)
{
    // Maps z from -1..1 to 0..1, so a wall (z 0) gets an even mix.
    return glm::mix(dusk_light::GROUND_LIGHT, dusk_light::SKY_LIGHT, normal.z * 0.5f + 0.5f);
}

glm::vec3 linear(const glm::vec3& albedo)
{
    // Unclamped, a negative channel would square to a positive one.
    const glm::vec3 base = glm::clamp(albedo, 0.0f, 1.0f);
    return base * base;
}

glm::vec3 shown(const glm::vec3& albedo, const glm::vec3& light)
{
    const glm::vec3 color = linear(albedo) * light;
    // The root comes last, undoing the square in linear.
    return glm::sqrt(color / (1.0f + dusk_light::TONE_SHOULDER * color));
}

} // namespace shading
