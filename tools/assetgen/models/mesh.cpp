/*
 * Builds indexed triangle meshes, from single vertices up to whole models. Corners go in first,
 * and the indices returned for them then form triangles and quads, whose winding is derived from
 * the corners' normals. Finished parts are merged under a transform, which copies their vertices
 * and lamps and shifts their indices. Marking and painting rewrite the vertices present at the
 * time, so parts appended later are untouched.
 */
#include "models/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

std::uint32_t Mesh::add_vertex(const MeshVertex& vertex)
{
    vertices.push_back(vertex);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Mesh::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const MeshVertex& va = vertices.at(a);
    const MeshVertex& vb = vertices.at(b);
    const MeshVertex& vc = vertices.at(c);
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // Twice the area squared: corners that coincide or lie on a line add no face, though their
    // vertices stay.
    if (glm::dot(face, face) < 1e-20f) {
        return;
    }
    // Callers may give corners in either order: the winding ends counter-clockwise seen from the
    // side the normals point to, so normals must be set beforehand.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) {
        std::swap(b, c);
    }
    indices.insert(indices.end(), {a, b, c});
}

// Corners go round the outline, as the split runs along a to c. If two neighbours coincide, one
// triangle is left.
void Mesh::add_quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    add_triangle(a, b, c);
    add_triangle(a, c, d);
}

void Mesh::append(const Mesh& part, const glm::mat4& transform)
{
    // Taken before any vertex is added: with 4 vertices present, the part's index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::mat3 linear(transform);
    // Keeps normals perpendicular under uneven scaling; the transform must be invertible.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(linear));
    for (const MeshVertex& vertex : part.vertices) {
        MeshVertex moved = vertex;
        moved.position = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
        const glm::vec3 normal = normal_matrix * vertex.normal;
        moved.normal = glm::dot(normal, normal) > 0.0f ? glm::normalize(normal) : normal;
        vertices.push_back(moved);
    }
    for (const Lamp& lamp : part.lamps) {
        // The reach is carried over unscaled.
        lamps.push_back({glm::vec3(transform * glm::vec4(lamp.position, 1.0f)), lamp.light, lamp.reach});
    }
    // A mirroring transform turns the winding inside out; swap it back.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const std::uint32_t a = base + part.indices[i];
        const std::uint32_t b = base + part.indices[i + 1];
        const std::uint32_t c = base + part.indices[i + 2];
        if (mirrored) {
            indices.insert(indices.end(), {a, c, b});
        } else {
            indices.insert(indices.end(), {a, b, c});
        }
    }
}

void Mesh::mark(SurfaceKind kind)
{
    const float offset = SURFACE_KIND_STEP * static_cast<float>(kind);
    for (MeshVertex& vertex : vertices) {
        if (kind == SurfaceKind::FACING) {
            // What the shaders turn to the eye faces it everywhere, so the
            // faces of a letter can share their corners.
            vertex.normal = glm::vec3(0.0f, -1.0f, 0.0f);
        }
        if (kind == SurfaceKind::UNLIT || kind == SurfaceKind::FACING) {
            // Drops the texture position, leaving the bare offset.
            vertex.uv = glm::vec2(0.0f);
        } else if (std::abs(vertex.uv.x) >= 0.5f * SURFACE_KIND_STEP) {
            throw std::runtime_error("a texture coordinate too far from 0 to carry its surface's kind");
        }
        // Coordinates within half a step of 0 keep the kind recoverable as the nearest multiple of
        // the step.
        vertex.uv.x += offset;
    }
}

void Mesh::paint(const std::function<glm::vec4(const MeshVertex&)>& color_of)
{
    for (MeshVertex& vertex : vertices) {
        vertex.color = color_of(vertex);
    }
}

Bounds Mesh::bounds() const
{
    if (vertices.empty()) {
        return {glm::vec3(0.0f), glm::vec3(0.0f)};
    }
    // Starting from a vertex rather than zero keeps the origin out of boxes that don't reach it.
    Bounds box{vertices.front().position, vertices.front().position};
    for (const MeshVertex& vertex : vertices) {
        box.min = glm::min(box.min, vertex.position);
        box.max = glm::max(box.max, vertex.position);
    }
    return box;
}
