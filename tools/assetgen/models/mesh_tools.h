// Making a finished mesh cheap to draw without changing what the eye sees. A
// CPU rasteriser draws the stream's objects dozens of times a frame, and pays
// for every vertex it shades and every triangle it sets up, seen or not, so
// each model sheds the faces nobody sees and the detail finer than a pixel at
// the largest size it is shown, and what is left is ordered for the vertex
// cache. Pure functions, called on the generator's one thread; the same mesh
// in gives the same mesh out.
#pragma once

#include "models/mesh.h"

namespace mesh_tools {

// Drops the triangles no eye outside the mesh sees: those from which, on
// either side, every ray meets the mesh again, because they lie inside a solid
// part or under another part resting on them. Meant for models seen from
// outside; a room seen from within would lose everything.
void drop_unseen(Mesh& mesh);

// Merges the vertices that are the same in every attribute, so faces built
// apart (the blocks of a letter) join up, then collapses the faces whose
// removal moves the surface by less than `error`, a share of the mesh's
// largest side. Vertices split at one place (where the texture, the colour or
// the light's crease changes) keep the edge they make; coplanar faces merge
// whatever the bound. Unused vertices are dropped.
void simplify(Mesh& mesh, float error);

// Orders the triangles for the vertex cache and the vertices in the order the
// triangles fetch them, dropping any the triangles do not use. The picture is
// the same, unless two faces overlap at one depth, where the later one shows.
void order_for_drawing(Mesh& mesh);

} // namespace mesh_tools
