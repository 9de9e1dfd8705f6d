// The basic vertex shader's light, written again for the light baker, so a
// surface lit at build time looks as it would have, lit live, in the same
// place: the open sky and the ground by the surface's facing, the sun, and the
// tone curve, in gamma 2 (a square, and a square root at the end) as the
// shaders work. The numbers are the content list's (shader_programs.h). Pure
// functions; any thread.
#pragma once

#include <glm/vec3.hpp>

namespace shading {

// Towards the sun, of length 1.
glm::vec3 sun_direction();

// The light of the open sky and the ground on a surface facing along the unit
// `normal`, with nothing round it.
glm::vec3 open_sky(const glm::vec3& normal);

// The colour a surface of this sRGB albedo shows in this much linear light,
// as the fragment stage is handed it (before the texture's grain).
glm::vec3 shown(const glm::vec3& albedo, const glm::vec3& light);

// An sRGB albedo as linear, the square the shaders take.
glm::vec3 linear(const glm::vec3& albedo);

} // namespace shading
