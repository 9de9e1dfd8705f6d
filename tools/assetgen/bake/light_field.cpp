#include "bake/light_field.h"

#include "bake/hemisphere.h"
#include "bake/shading.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

// Rays over the hemisphere for the sky; rays over the sun's disc, whose
// radius (with the haze of dusk round it) softens a shadow's edge with distance.
constexpr int SKY_RAYS = 144;
constexpr int SUN_RAYS = 8;
constexpr float SUN_RADIUS = 0.02f; // radians
// Rays start this far off the surface, clear of the faces they leave.
constexpr float LIFT = 2e-3f;
// Farther than anything in the world that stands still.
constexpr float FAR = 500.0f;
// What a surface hidden from the sky still gets from what hides it: that
// surface's colour in a share of the light it would have in the open, facing
// as it does (the underside of a thing, facing the ground, gives little).
constexpr float BOUNCE = 0.3f;

} // namespace

LightField::LightField(const RayTracer& tracer, std::vector<Lamp> lamps)
    : tracer_(tracer), lamps_(std::move(lamps)), sky_directions_(cosine_directions(SKY_RAYS))
{
    // A ring of points and the centre, on the disc round the sun's direction.
    const glm::vec3 sun = shading::sun_direction();
    const glm::mat3 frame = frame_about(sun);
    sun_directions_.push_back(sun);
    for (int i = 1; i < SUN_RAYS; ++i) {
        const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(SUN_RAYS - 1);
        sun_directions_.push_back(
            glm::normalize(frame * glm::vec3(SUN_RADIUS * std::cos(a), SUN_RADIUS * std::sin(a), 1.0f)));
    }
}

LightField::Light LightField::at(const glm::vec3& point, const glm::vec3& normal) const
{
    return {ambient(point, normal), direct(point, normal)};
}

glm::vec3 LightField::ambient(const glm::vec3& point, const glm::vec3& normal) const
{
    const glm::mat3 frame = frame_about(normal);
    const glm::vec3 origin = point + normal * LIFT;
    glm::vec3 sum(0.0f);
    for (const glm::vec3& local : sky_directions_) {
        const glm::vec3 direction = frame * local;
        const auto hit = tracer_.first_hit(origin, direction, FAR);
        if (!hit) {
            // The open sky above the horizon, the ground below it: their mean is shading::open_sky.
            sum += direction.z >= 0.0f ? dusk_light::SKY_LIGHT : dusk_light::GROUND_LIGHT;
        } else {
            // The surface hit, lit as if open on its side that faces back along the ray.
            const RayTracer::Triangle& t = tracer_.triangle(hit->triangle);
            glm::vec3 facing = glm::cross(t.b - t.a, t.c - t.a);
            const float length = glm::length(facing);
            facing = length > 0.0f ? facing / length : -direction;
            if (glm::dot(facing, direction) > 0.0f) {
                facing = -facing;
            }
            sum += t.albedo * shading::open_sky(facing) * BOUNCE;
        }
    }
    return sum / static_cast<float>(sky_directions_.size());
}

glm::vec3 LightField::direct(const glm::vec3& point, const glm::vec3& normal) const
{
    const glm::vec3 origin = point + normal * LIFT;
    glm::vec3 light(0.0f);
    const float facing = glm::dot(normal, shading::sun_direction());
    if (facing > 0.0f) {
        int open = 0;
        for (const glm::vec3& direction : sun_directions_) {
            open += tracer_.blocked(origin, direction, FAR) ? 0 : 1;
        }
        light += dusk_light::SUN_LIGHT * facing * static_cast<float>(open) / static_cast<float>(SUN_RAYS);
    }
    for (const Lamp& lamp : lamps_) {
        const glm::vec3 to_lamp = lamp.position - point;
        const float distance = glm::length(to_lamp);
        if (distance >= lamp.reach || distance <= 0.0f) {
            continue;
        }
        const glm::vec3 direction = to_lamp / distance;
        const float cosine = glm::dot(normal, direction);
        if (cosine <= 0.0f || tracer_.blocked(origin, direction, distance - LIFT)) {
            continue;
        }
        const float fade = 1.0f - (distance / lamp.reach) * (distance / lamp.reach);
        light += lamp.light * cosine * fade * fade / (1.0f + distance * distance);
    }
    return light;
}
