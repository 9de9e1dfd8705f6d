/*
 * Turns light into vertex data in two ways. For parts that stand still, one ray tracer over all of
 * them and their pooled lamps feed a light field; each mesh is then refined and lit against it,
 * and its LIT vertices get their final colour and the BAKED kind. For a moving object, rays from
 * each LIT vertex test the object's own triangles, and the hidden share becomes a level added to
 * v. Both read a vertex's kind from its u coordinate and leave UNLIT triangles out of the tracer.
 */
#include "bake/baker.h"

#include "bake/hemisphere.h"
#include "bake/light_field.h"
#include "bake/parallel.h"
#include "bake/ray_tracer.h"
#include "bake/refinement.h"
#include "bake/shading.h"
#include "shader_programs.h"

#include <cmath>
#include <stdexcept>

#include <glm/geometric.hpp>

namespace {

// What stands still is refined down to edges of 8 cm where the eye comes
// nearest, longer farther off, and no further than a difference of about
// 1/32 in shown colour.
constexpr RefinementLimits STANDING_LIMITS{
    .focus = glm::vec3(0.0f),
    .near = 4.0f,
    .shortest_edge = 0.08f,
    .tolerance = 0.03f,
    .sample_spacing = 0.25f,
    .most_samples = 40,
    .passes = 40,
    .new_triangles = 0,
};
// A moving object's own occlusion: rays reach this share of its size, so
// only what is near a vertex (a mug's handle, a door's rim) darkens it.
constexpr int OCCLUSION_RAYS = 96;
constexpr float OCCLUSION_REACH = 0.3f;
// Rays start this far out along the normal, so they do not hit the faces that meet at their own
// vertex.
constexpr float LIFT = 1e-3f;

SurfaceKind kind_of(const MeshVertex& vertex)
{
    return surface_kind_of(vertex.uv.x);
}

// `t` is the position in the index list of a triangle's first corner; one UNLIT corner is enough
// to let light through.
bool blocks_light(const Mesh& mesh, size_t t)
{
    for (int c = 0; c < 3; ++c) {
        if (kind_of(mesh.vertices[mesh.indices[t + static_cast<size_t>(c)]]) == SurfaceKind::UNLIT) {
            return false;
        }
    }
    return true;
}

// Every triangle of the meshes that stands in light's way, with its colour.
RayTracer tracer_of(const std::vector<const Mesh*>& meshes)
{
    std::vector<RayTracer::Triangle> triangles;
    for (const Mesh* mesh : meshes) {
        // Writing t + 2 < size skips an incomplete last triple and, unlike size - 2, does not wrap
        // round when the list is empty.
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            if (!blocks_light(*mesh, t)) {
                continue;
            }
            const MeshVertex& a = mesh->vertices[mesh->indices[t]];
            const MeshVertex& b = mesh->vertices[mesh->indices[t + 1]];
            const MeshVertex& c = mesh->vertices[mesh->indices[t + 2]];
            // The corners are averaged after conversion to linear, where light adds up.
            const glm::vec3 albedo = (shading::linear(glm::vec3(a.color)) + shading::linear(glm::vec3(b.color)) +
                                      shading::linear(glm::vec3(c.color))) /
                3.0f;
            triangles.push_back({a.position, b.position, c.position, albedo});
        }
    }
    return RayTracer(std::move(triangles));
}

} // namespace

void bake_standing(const std::vector<Standing>& parts)
{
    std::vector<const Mesh*> meshes;
    std::vector<Lamp> lamps;
    for (const Standing& part : parts) {
        meshes.push_back(part.mesh);
        lamps.insert(lamps.end(), part.mesh->lamps.begin(), part.mesh->lamps.end());
    }
    // Built once, before any mesh changes, and holding its own copy of the triangles: a later part
    // is lit by the others' original shapes and colours, not by colours already baked. The field
    // keeps a reference to it, so it must live as long as the field.
    const RayTracer tracer = tracer_of(meshes);
    const LightField field(tracer, std::move(lamps));
    const float baked_offset = SURFACE_KIND_STEP * static_cast<float>(SurfaceKind::BAKED);
    for (const Standing& part : parts) {
        const auto lit = [](const MeshVertex& vertex) { return kind_of(vertex) == SurfaceKind::LIT; };
        RefinementLimits limits = STANDING_LIMITS;
        limits.new_triangles = part.new_triangles;
        Mesh& mesh = *part.mesh;
        // Refinement can add vertices, so the loop below reads the size afresh; light[v] belongs
        // to vertex v of the refined mesh.
        const std::vector<LightField::Light> light = refine_and_light(mesh, field, lit, limits);
        for (size_t v = 0; v < mesh.vertices.size(); ++v) {
            MeshVertex& vertex = mesh.vertices[v];
            // Skipping other kinds also keeps the offset from being added twice to a vertex that
            // is already BAKED.
            if (!lit(vertex)) {
                continue;
            }
            vertex.color = glm::vec4(shading::shown(glm::vec3(vertex.color), light[v].total()), 1.0f);
            vertex.uv.x += baked_offset;
        }
    }
}

void bake_occlusion(Mesh& object)
{
    const RayTracer tracer = tracer_of({&object});
    const Bounds bounds = object.bounds();
    // A share of the bounding box's diagonal: an object 0.5 across from corner to corner gets rays
    // 0.15 long.
    const float reach = OCCLUSION_REACH * glm::length(bounds.max - bounds.min);
    const std::vector<glm::vec3> directions = cosine_directions(OCCLUSION_RAYS);
    // The threads write only their own entry here and leave the vertices alone until all rays are
    // done.
    std::vector<int> levels(object.vertices.size(), 0);
    parallel_for(object.vertices.size(), [&](size_t v) {
        const MeshVertex& vertex = object.vertices[v];
        const SurfaceKind kind = kind_of(vertex);
        // A zero normal cannot be normalized; such a vertex stays at level 0.
        if (kind != SurfaceKind::LIT || glm::dot(vertex.normal, vertex.normal) == 0.0f) {
            return;
        }
        const glm::vec3 normal = glm::normalize(vertex.normal);
        const glm::mat3 frame = frame_about(normal);
        const glm::vec3 origin = vertex.position + normal * LIFT;
        int hidden = 0;
        for (const glm::vec3& local : directions) {
            hidden += tracer.blocked(origin, frame * local, reach) ? 1 : 0;
        }
        // The directions are already cosine-weighted, so each ray counts the same. None hidden
        // gives 0, 48 of 96 gives half the top level before rounding, and all 96 give
        // OCCLUSION_LEVELS - 1.
        levels[v] = static_cast<int>(
            std::lround(static_cast<float>(hidden) / OCCLUSION_RAYS * static_cast<float>(OCCLUSION_LEVELS - 1)));
    });
    for (size_t v = 0; v < object.vertices.size(); ++v) {
        MeshVertex& vertex = object.vertices[v];
        const SurfaceKind kind = kind_of(vertex);
        if (kind != SurfaceKind::LIT) {
            continue;
        }
        // With v within half a step of 0, the nearest whole step still tells the level after the
        // addition. A second run over a vertex already given level 1 or more also ends here.
        if (std::abs(vertex.uv.y) >= 0.5f * OCCLUSION_STEP) {
            throw std::runtime_error("a texture coordinate too far from 0 to carry its vertex's occlusion");
        }
        vertex.uv.y += OCCLUSION_STEP * static_cast<float>(levels[v]);
    }
}
