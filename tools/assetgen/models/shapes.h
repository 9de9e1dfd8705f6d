// The primitives every model is built from: boxes, rounded boxes, lathes (and
// the cylinders, cones and discs made with them), tori, chequered spheres,
// extruded outlines and a plate with a round hole. Each returns a fresh Mesh in
// its own units with outward normals and texture coordinates in world units, so
// the default texture's grain has the same size on every model. Pure functions,
// called on the generator's one thread.
#pragma once

#include "models/mesh.h"

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace shapes {

// Faces of a box, for leaving the flat middle of some out of a rounded box.
enum BoxFace : unsigned {
    FACE_NEG_X = 1u << 0,
    FACE_POS_X = 1u << 1,
    FACE_NEG_Y = 1u << 2,
    FACE_POS_Y = 1u << 3,
    FACE_NEG_Z = 1u << 4,
    FACE_POS_Z = 1u << 5,
    ALL_FACES = (1u << 6) - 1,
};

// One point of a lathe profile: radius from the z axis and height. The band
// from this point to the next has this point's colour. A smooth point shares
// one normal between the bands that meet there; elsewhere the edge is sharp.
struct ProfilePoint {
    float r;
    float z;
    glm::vec4 color;
    bool smooth = false;
};

// Axis-aligned box with sharp edges; only the named faces, for a box part of
// which no camera sees (a CPU rasteriser pays for every face it draws).
Mesh box(glm::vec3 min, glm::vec3 max, glm::vec4 color, unsigned faces = ALL_FACES);

// Axis-aligned box whose edges and corners are rounded with the given radius,
// `steps` facets per 45 degrees of the rounding (1 gives a double chamfer).
// The flat middles of the faces named in `open_faces` are left out, so a
// caller can put something else there.
Mesh rounded_box(glm::vec3 min, glm::vec3 max, float radius, glm::vec4 color, int steps = 2, unsigned open_faces = 0);

// Surface of revolution about the z axis through the profile's points in
// order. A profile that runs out along the bottom, up the outside and back in
// over the top makes a closed solid with outward normals.
Mesh lathe(const std::vector<ProfilePoint>& profile, int segments);

// Closed cylinder about the z axis from z0 to z1.
Mesh cylinder(float radius, float z0, float z1, int segments, glm::vec4 color);

// Closed cone (or frustum) about the z axis: radius r0 at z0, r1 at z1.
Mesh cone(float r0, float r1, float z0, float z1, int segments, glm::vec4 color);

// Torus about the z axis; `arc` below 2 pi gives an open part of it, starting
// on the +x axis and turning towards +y.
Mesh torus(float major_radius, float minor_radius, int major_segments, int minor_segments, glm::vec4 color,
           float arc = 6.28318530718f);

// Sphere about the origin in `rings` bands of latitude and `segments` of
// longitude, its patches coloured alternately in a chequer of the two colours.
Mesh sphere(float radius, int rings, int segments, glm::vec4 color_a, glm::vec4 color_b);

// A simple polygon in the xy plane, counter-clockwise, extruded from z0 to z1
// with sharp edges and flat caps.
Mesh extrusion(const std::vector<glm::vec2>& outline, float z0, float z1, glm::vec4 color);

// The rectangle from `min` to `max` in the z = 0 plane, facing +z, with a
// round hole of `radius` about `centre` (which must lie inside it).
Mesh plate_with_hole(glm::vec2 min, glm::vec2 max, glm::vec2 centre, float radius, int segments, glm::vec4 color);

// Placement helpers for Mesh::append: a translation, optionally after a
// rotation by `angle` radians about `axis`, and the turn that points a shape
// built about the z axis (lathe, cylinder, torus) towards -y, the front.
glm::mat4 at(glm::vec3 position);
glm::mat4 at(glm::vec3 position, float angle, glm::vec3 axis);
glm::mat4 facing_front(glm::vec3 position);

} // namespace shapes
