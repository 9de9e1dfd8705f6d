// Directions for sampling the light over a surface: a fixed, even spread over
// the hemisphere about +z, denser towards +z as the cosine weights it, turned
// onto a surface's normal by a frame made from the normal alone, so surfaces
// facing the same way sample the same directions and their light varies
// smoothly from vertex to vertex. Pure functions; any thread.
#pragma once

#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

// `count` unit directions about +z, cosine-weighted (Hammersley's points).
std::vector<glm::vec3> cosine_directions(int count);

// A rotation taking +z to the unit `normal`.
glm::mat3 frame_about(const glm::vec3& normal);
