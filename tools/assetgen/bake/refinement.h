// Splits the faces of a model that stands still where the light across them is
// not what their corners' light blends to: where a shadow's edge, a lamp's
// pool or an occluded corner crosses a face, so that lit by the vertex it
// keeps the edge instead of smearing it over the face. An edge is split in
// two where the light at its middle differs from its ends' blend, or where
// points across a face show its direct light differs, the worst first (by
// the difference times the share of the screen the edge takes, as seen from
// round the point the eye looks at) while the budget of faces lasts (each
// face costs a CPU rasteriser about the same, seen or not); every face along
// a split edge is split with it, so no crack opens between neighbours. Light
// is taken where a vertex is made; in the end a vertex's direct light is the
// mean over the faces round it, so where the budget leaves faces large a
// small shadow fades into them rather than smearing from one corner. Called
// on the generator's main thread; the light is sampled on every core.
#pragma once

#include "bake/light_field.h"
#include "models/mesh.h"

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

struct RefinementLimits {
    glm::vec3 focus;      // where the eye looks from all round, and...
    float near;           // ...the distance it is seen from at the closest
    float shortest_edge;  // no edge shorter than this (at the near distance, and in proportion farther) is split
    float tolerance;      // the difference in shown colour (0 to 1, per channel) that splits
    float sample_spacing; // points across a face are checked at most this far apart...
    int most_samples;     // ...or this many along its longest edge, whichever is fewer
    int passes;           // each pass halves the edges it splits
    size_t new_triangles; // faces the mesh may gain, at most: the worst edges are split first
};

// Refines the triangles of `mesh` whose corners all pass `refinable` and
// returns the light on every vertex of them (the others' is left zero).
std::vector<LightField::Light> refine_and_light(Mesh& mesh, const LightField& field,
                                                const std::function<bool(const MeshVertex&)>& refinable,
                                                const RefinementLimits& limits);
