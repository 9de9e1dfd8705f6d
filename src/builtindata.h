// The two shapes the program carries in its own data: plain triangle lists of
// Vertex (no indices), registered as non-indexed meshes by the demo set-up.
#pragma once

#include "vertex.h"

#include <array>

namespace builtindata {

// Axis-aligned unit cube centred on the origin, 12 triangles, counter-clockwise from outside.
extern const std::array<Vertex, 36> vertex_data_cube;
// Unit square at z = 0, two triangles facing -z; uv = (x + 0.5, y + 0.5).
extern const std::array<Vertex, 6> vertex_data_plane;

} // namespace builtindata
