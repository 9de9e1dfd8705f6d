// The generator's in-memory mesh: vertices with position, normal, texture
// coordinate and sRGB colour, a triangle list over them, and the lamps it
// carries. Every model is
// built by appending transformed primitives (shapes.h) into one Mesh, which the
// GLB writer then stores. Used on the generator's one thread.
#pragma once

#include "shader_programs.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color; // sRGB albedo and alpha, each 0 to 1
};

// An opaque colour from 0xRRGGBB, in sRGB as the shader expects it.
constexpr glm::vec4 rgb(std::uint32_t hex)
{
    return {static_cast<float>((hex >> 16) & 0xffu) / 255.0f, static_cast<float>((hex >> 8) & 0xffu) / 255.0f,
            static_cast<float>(hex & 0xffu) / 255.0f, 1.0f};
}

// A light a model carries (a bulb, a lamp's shade), which the light baker
// lights what stands near it with: linear light as a white surface a metre
// away facing it takes it, fading to nothing at `reach`.
struct Lamp {
    glm::vec3 position;
    glm::vec3 light;
    float reach;
};

struct Bounds {
    glm::vec3 min;
    glm::vec3 max;
};

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Lamp> lamps;

    std::uint32_t add_vertex(const MeshVertex& vertex);

    // Adds the triangle wound counter-clockwise around its vertices' normals,
    // whatever order the corners come in, so primitives need not track winding.
    // A triangle without area is left out.
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // Two triangles over the corners a, b, c, d in order around the quad.
    void add_quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // Appends another mesh, and its lamps, moved by an affine transform. Normals
    // follow the inverse transpose, so non-uniform scales keep them perpendicular.
    void append(const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f));

    // Marks every vertex as lying on a surface of this kind, which its u
    // coordinate carries to the shaders. UNLIT and FACING surfaces sample no
    // texture, so their u starts from 0; the others keep theirs, which must lie
    // within half a step of 0 (std::runtime_error otherwise). A FACING surface
    // is turned to the eye, its mesh's -y, and its normals all say so.
    void mark(SurfaceKind kind);

    // Replaces every vertex colour by what the function gives for that vertex.
    void paint(const std::function<glm::vec4(const MeshVertex&)>& color_of);

    // Smallest axis-aligned box around every vertex; all zero for an empty mesh.
    Bounds bounds() const;
};
