// The dusk's light at any point of the world that stands still, for the light
// baker: the sky and the ground as much as the geometry round the point lets
// through (what hides them gives back a share of its own light, in its colour),
// the sun where nothing stands between it and the point, and the lamps near
// it that it can see. Built on one thread over a ray tracer that outlives it;
// its queries are const and run on many threads at once.
#pragma once

#include "bake/ray_tracer.h"
#include "models/mesh.h"

#include <vector>

#include <glm/vec3.hpp>

class LightField {
public:
    // Linear light on a surface, as the two parts the baker blends differently.
    struct Light {
        glm::vec3 ambient; // from the sky, the ground and what they light
        glm::vec3 direct;  // from the sun and the lamps
        glm::vec3 total() const { return ambient + direct; }
    };

    LightField(const RayTracer& tracer, std::vector<Lamp> lamps);

    // All the light on a surface at `point` facing along the unit `normal`.
    Light at(const glm::vec3& point, const glm::vec3& normal) const;
    // Only the direct part: a ray or a few a lamp and the sun, for checking
    // many points across a face cheaply.
    glm::vec3 direct(const glm::vec3& point, const glm::vec3& normal) const;

private:
    glm::vec3 ambient(const glm::vec3& point, const glm::vec3& normal) const;

    const RayTracer& tracer_;
    std::vector<Lamp> lamps_;
    std::vector<glm::vec3> sky_directions_;
    std::vector<glm::vec3> sun_directions_; // over the sun's disc
};
