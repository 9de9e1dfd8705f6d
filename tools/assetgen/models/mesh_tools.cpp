#include "models/mesh_tools.h"

#include "bake/hemisphere.h"
#include "bake/ray_tracer.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace mesh_tools {

namespace {

// Where on a triangle to look from: the middles of its 16 sub-triangles, which
// come within a twelfth of its edges.
constexpr int SPLITS = 4;
// Rays from each side of each such point.
constexpr int RAYS = 64;
// How far off the face a ray starts, as a share of the mesh's largest side:
// beyond the float noise of the face itself, well short of the thinnest
// part a model has.
constexpr float LIFT = 1e-4f;

// How far a vertex's colour and normal may stray from what its neighbours'
// give it by an even blend, and still be taken away. Texture coordinates run
// in the scene's units, and may stray as far as the surface may move.
constexpr float COLOR_SLACK = 1.0f / 255.0f;
constexpr float NORMAL_SLACK = 0.02f;

float largest_side(const Mesh& mesh)
{
    const Bounds bounds = mesh.bounds();
    const glm::vec3 size = bounds.max - bounds.min;
    return std::max({size.x, size.y, size.z});
}

// Keeps the vertices the indices use, in the order they are first used.
void drop_unused_vertices(Mesh& mesh)
{
    std::vector<std::uint32_t> remap(mesh.vertices.size());
    const size_t used =
        meshopt_optimizeVertexFetchRemap(remap.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices.size());
    std::vector<MeshVertex> vertices(used);
    meshopt_remapVertexBuffer(vertices.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex),
                              remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    mesh.vertices = std::move(vertices);
}

// Whether the vertex shows something its neighbours do not: a colour, texture
// coordinate or normal that no affine blend over its neighbourhood gives it
// (the edge of a colour band, a painted spot, a crease the light shows).
// Where the blend is affine, as over a flat face of one colour or a straight
// gradient, the vertex can go and the blend of what stays draws the same.
std::vector<bool> marks(const Mesh& mesh, float uv_slack)
{
    std::vector<std::vector<std::uint32_t>> around(mesh.vertices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            around[mesh.indices[i + k]].push_back(mesh.indices[i + (k + 1) % 3]);
            around[mesh.indices[i + k]].push_back(mesh.indices[i + (k + 2) % 3]);
        }
    }
    // Least squares for f(p) = a + G (p - centre), a slight pull on G keeping it
    // defined over a flat neighbourhood, then each neighbour's miss.
    const float scale = largest_side(mesh);
    std::vector<bool> marked(mesh.vertices.size(), false);
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        std::vector<std::uint32_t>& ring = around[v];
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        ring.push_back(static_cast<std::uint32_t>(v));
        const glm::vec3 centre = mesh.vertices[v].position;
        glm::dmat4 normal_matrix(0.0);
        std::array<glm::dvec4, 9> right{};
        const auto values = [&](std::uint32_t w) {
            const MeshVertex& x = mesh.vertices[w];
            return std::array<float, 9>{x.color.r, x.color.g,  x.color.b,  x.color.a, x.uv.x,
                                        x.uv.y,    x.normal.x, x.normal.y, x.normal.z};
        };
        for (const std::uint32_t w : ring) {
            const glm::dvec4 row(1.0, glm::dvec3(mesh.vertices[w].position - centre) / double(scale));
            normal_matrix += glm::outerProduct(row, row);
            const std::array<float, 9> f = values(w);
            for (size_t c = 0; c < f.size(); ++c) {
                right[c] += row * double(f[c]);
            }
        }
        for (int k = 1; k < 4; ++k) {
            normal_matrix[k][k] += 1e-9;
        }
        const glm::dmat4 inverse = glm::inverse(normal_matrix);
        const std::array<float, 9> slack = {COLOR_SLACK, COLOR_SLACK,  COLOR_SLACK,  COLOR_SLACK, uv_slack,
                                            uv_slack,    NORMAL_SLACK, NORMAL_SLACK, NORMAL_SLACK};
        for (size_t c = 0; c < slack.size() && !marked[v]; ++c) {
            const glm::dvec4 fit = inverse * right[c];
            for (const std::uint32_t w : ring) {
                const glm::dvec4 row(1.0, glm::dvec3(mesh.vertices[w].position - centre) / double(scale));
                if (std::abs(glm::dot(fit, row) - double(values(w)[c])) > double(slack[c])) {
                    marked[v] = true;
                    break;
                }
            }
        }
    }
    return marked;
}

} // namespace

void drop_unseen(Mesh& mesh)
{
    if (mesh.indices.empty()) {
        return;
    }
    std::vector<RayTracer::Triangle> triangles;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        triangles.push_back({mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                             mesh.vertices[mesh.indices[i + 2]].position, glm::vec3(0.0f)});
    }
    const RayTracer tracer(triangles);
    const float lift = LIFT * largest_side(mesh);
    const float reach = 1e3f * largest_side(mesh);
    const std::vector<glm::vec3> directions = cosine_directions(RAYS);
    const auto seen_from = [&](const glm::vec3& point, const glm::vec3& side) {
        const glm::mat3 frame = frame_about(side);
        const glm::vec3 origin = point + side * lift;
        return std::any_of(directions.begin(), directions.end(),
                           [&](const glm::vec3& d) { return !tracer.blocked(origin, frame * d, reach); });
    };
    std::vector<std::uint32_t> kept;
    for (size_t t = 0; t < triangles.size(); ++t) {
        const RayTracer::Triangle& triangle = triangles[t];
        const glm::vec3 normal = glm::normalize(glm::cross(triangle.b - triangle.a, triangle.c - triangle.a));
        bool seen = false;
        for (int i = 0; i < SPLITS && !seen; ++i) {
            for (int j = 0; i + j < SPLITS && !seen; ++j) {
                // The sub-triangle pointing the triangle's way, then the one turned over beside it.
                for (const float turn : {1.0f, 2.0f}) {
                    if (turn > 1.5f && i + j + 1 >= SPLITS) {
                        continue;
                    }
                    const float u = (static_cast<float>(i) + turn / 3.0f) / SPLITS;
                    const float v = (static_cast<float>(j) + (turn > 1.5f ? 2.0f : 1.0f) / 3.0f) / SPLITS;
                    const glm::vec3 point = triangle.a + u * (triangle.b - triangle.a) + v * (triangle.c - triangle.a);
                    if (seen_from(point, normal) || seen_from(point, -normal)) {
                        seen = true;
                        break;
                    }
                }
            }
        }
        if (seen) {
            kept.insert(kept.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                        mesh.indices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
        }
    }
    mesh.indices = std::move(kept);
    drop_unused_vertices(mesh);
}

void simplify(Mesh& mesh, float error)
{
    if (mesh.indices.empty()) {
        return;
    }
    std::vector<std::uint32_t> remap(mesh.vertices.size());
    const size_t unique = meshopt_generateVertexRemap(remap.data(), mesh.indices.data(), mesh.indices.size(),
                                                      mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex));
    std::vector<MeshVertex> vertices(unique);
    meshopt_remapVertexBuffer(vertices.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(MeshVertex),
                              remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    mesh.vertices = std::move(vertices);

    // The simplifier weighs positions alone, and keeps a place where three or
    // more vertices meet; two more copies of a marked vertex's place keep it.
    std::vector<glm::vec3> positions;
    for (const MeshVertex& vertex : mesh.vertices) {
        positions.push_back(vertex.position);
    }
    const std::vector<bool> marked = marks(mesh, error * largest_side(mesh));
    for (size_t v = 0; v < marked.size(); ++v) {
        if (marked[v]) {
            positions.insert(positions.end(), 2, mesh.vertices[v].position);
        }
    }
    std::vector<std::uint32_t> simpler(mesh.indices.size());
    const size_t count = meshopt_simplify(simpler.data(), mesh.indices.data(), mesh.indices.size(), &positions[0].x,
                                          positions.size(), sizeof(glm::vec3), 0, error, 0, nullptr);
    simpler.resize(count);
    mesh.indices = std::move(simpler);
    drop_unused_vertices(mesh);
}

void order_for_drawing(Mesh& mesh)
{
    if (mesh.indices.empty()) {
        return;
    }
    meshopt_optimizeVertexCache(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices.size());
    drop_unused_vertices(mesh);
}

} // namespace mesh_tools
