// The light baker: light worked out when the asset generator makes the models,
// carried in the vertex data the demo already reads, so the frame pays nothing
// for it.
//  - What stands still (the house and garden, the machine's body, which shakes
//    by centimetres only) is lit whole: the sky and the ground as its
//    surroundings let them through, the low dusk sun with its shadows, and the
//    lamps' warm light near them. Its faces are split where a shadow's edge or
//    an occluded corner crosses them; its LIT vertices become BAKED, their
//    colour the colour they show.
//  - What moves (the door, the stream objects, the greetings) keeps its
//    colour and is lit live; it carries how much of the sky its own geometry
//    hides from each vertex, in its v coordinate (shader_programs.h).
// UNLIT surfaces are neither lit nor in the way of light. Called on the
// generator's main thread; the rays run on every core. The same input gives
// the same bytes.
#pragma once

#include "models/mesh.h"

#include <vector>

// A part of what stands still, and how many faces its refinement may add:
// every face costs the frame, so each part gets what its light is worth.
struct Standing {
    Mesh* mesh;
    size_t new_triangles;
};

// Lights every part as one world that stands still: each part is in the
// others' way and lit by all their lamps.
void bake_standing(const std::vector<Standing>& parts);

// Writes into each LIT vertex's v coordinate how much of the sky
// the object's own geometry hides from it. Throws std::runtime_error when a v
// coordinate is too far from 0 to carry it.
void bake_occlusion(Mesh& object);
