// The light baker on small fixtures: a cube standing on a plane, a table
// over it, a pair of boxes that hide the sky from each other. What the sky,
// the sun and the refinement of the plane come to, and that the same input
// gives the same bytes.
#include "bake/baker.h"
#include "bake/light_field.h"
#include "bake/ray_tracer.h"
#include "bake/shading.h"
#include "models/shapes.h"
#include "shader_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

namespace {

constexpr glm::vec4 GREY{0.6f, 0.6f, 0.6f, 1.0f};

// A 12 m square of ground at z = 0 and a 1 m cube standing on its middle.
Mesh plane()
{
    return shapes::box({-6.0f, -6.0f, -0.1f}, {6.0f, 6.0f, 0.0f}, GREY, shapes::FACE_POS_Z);
}

Mesh cube()
{
    return shapes::box({-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 1.0f}, GREY);
}

RayTracer tracer_of(const std::vector<const Mesh*>& meshes)
{
    std::vector<RayTracer::Triangle> triangles;
    for (const Mesh* mesh : meshes) {
        for (size_t i = 0; i < mesh->indices.size(); i += 3) {
            triangles.push_back({mesh->vertices[mesh->indices[i]].position,
                                 mesh->vertices[mesh->indices[i + 1]].position,
                                 mesh->vertices[mesh->indices[i + 2]].position, glm::vec3(0.36f)});
        }
    }
    return RayTracer(std::move(triangles));
}

float brightness(const glm::vec3& light)
{
    return light.x + light.y + light.z;
}

// The ground's direction away from the sun, and towards it, level.
glm::vec3 level(const glm::vec3& direction)
{
    return glm::normalize(glm::vec3(direction.x, direction.y, 0.0f));
}

const glm::vec3 UP(0.0f, 0.0f, 1.0f);

TEST(LightBaker, TheGroundBesideACubeSeesLessSkyThanTheOpenGround)
{
    const Mesh ground = plane();
    const Mesh block = cube();
    const RayTracer tracer = tracer_of({&ground, &block});
    const LightField field(tracer, {});
    const float open = brightness(field.at({5.0f, 5.0f, 0.0f}, UP).ambient);
    EXPECT_NEAR(open, brightness(shading::open_sky(UP)), 0.05f * open) << "far from the cube the sky is open";
    for (const glm::vec3 beside : {glm::vec3(0.55f, 0.0f, 0.0f), glm::vec3(-0.55f, 0.2f, 0.0f),
                                   glm::vec3(0.0f, 0.55f, 0.0f), glm::vec3(0.3f, -0.55f, 0.0f)}) {
        const float near = brightness(field.at(beside, UP).ambient);
        EXPECT_LT(near, 0.85f * open) << "at " << beside.x << ", " << beside.y;
        // Farther out, more sky.
        const glm::vec3 out = beside * 3.0f;
        EXPECT_LT(near, brightness(field.at(out, UP).ambient)) << "at " << out.x << ", " << out.y;
    }
}

TEST(LightBaker, UnderAnOverhangTheGroundSeesLessSkyThanInTheOpen)
{
    const Mesh ground = plane();
    // A table top 0.8 m up, on no legs: only its top hides the sky.
    const Mesh top = shapes::box({-1.0f, -1.0f, 0.8f}, {1.0f, 1.0f, 0.85f}, GREY);
    const RayTracer tracer = tracer_of({&ground, &top});
    const LightField field(tracer, {});
    const float under = brightness(field.at({0.0f, 0.0f, 0.0f}, UP).ambient);
    const float open = brightness(field.at({4.0f, 0.0f, 0.0f}, UP).ambient);
    EXPECT_LT(under, 0.5f * open);
    // Nothing stands in the sun's way out in the open; under the top the sun
    // (15 degrees up) reaches in only from the side it is on.
    EXPECT_GT(brightness(field.direct({4.0f, 0.0f, 0.0f}, UP)), 0.0f);
}

TEST(LightBaker, TheShadowFallsAwayFromTheSunAndAFaceTurnedFromItGetsNoSun)
{
    const Mesh ground = plane();
    const Mesh block = cube();
    const RayTracer tracer = tracer_of({&ground, &block});
    const LightField field(tracer, {});
    const glm::vec3 sun = shading::sun_direction();
    const glm::vec3 centre(0.0f, 0.0f, 0.0f);
    // A metre out from the cube's side, away from the sun and towards it.
    const glm::vec3 shaded = centre - level(sun) * 1.2f;
    const glm::vec3 sunny = centre + level(sun) * 1.2f;
    EXPECT_LT(brightness(field.direct(shaded, UP)), 0.05f * brightness(field.direct(sunny, UP)));
    EXPECT_NEAR(brightness(field.direct(sunny, UP)), brightness(dusk_light::SUN_LIGHT) * sun.z, 1e-3f)
        << "the sunny side gets all of the sun";

    // The cube's faces: only those facing the sun get its light.
    const struct {
        glm::vec3 point;
        glm::vec3 normal;
    } faces[] = {{{0.5f, 0.0f, 0.5f}, {1.0f, 0.0f, 0.0f}},
                 {{-0.5f, 0.0f, 0.5f}, {-1.0f, 0.0f, 0.0f}},
                 {{0.0f, 0.5f, 0.5f}, {0.0f, 1.0f, 0.0f}},
                 {{0.0f, -0.5f, 0.5f}, {0.0f, -1.0f, 0.0f}},
                 {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}}};
    for (const auto& face : faces) {
        const float direct = brightness(field.direct(face.point, face.normal));
        if (glm::dot(face.normal, sun) <= 0.0f) {
            EXPECT_EQ(direct, 0.0f) << face.normal.x << " " << face.normal.y << " " << face.normal.z;
        } else {
            EXPECT_GT(direct, 0.0f) << face.normal.x << " " << face.normal.y << " " << face.normal.z;
        }
    }
}

// The plane, baked with the cube standing on it: split where the cube's
// shadow and its foot cross it, not out in the open, and with no crack: every
// edge inside the plane borders two faces.
TEST(LightBaker, TheGroundIsSplitAlongTheShadowAndNowhereElseWithoutCracks)
{
    Mesh ground = plane();
    Mesh block = cube();
    const size_t before = ground.vertices.size();
    bake_standing({{&ground, 4000}, {&block, 0}});
    ASSERT_GT(ground.vertices.size(), before) << "the shadow's edge split the ground";

    // As many vertices in the shadow, which runs 3.7 m from the cube away from
    // the sun, as on the open ground the same size towards the sun: many more.
    const glm::vec2 away = -glm::vec2(level(shading::sun_direction()));
    size_t in_shadow = 0;
    size_t in_sun = 0;
    for (const MeshVertex& vertex : ground.vertices) {
        ASSERT_EQ(surface_kind_of(vertex.uv.x), SurfaceKind::BAKED);
        const glm::vec2 p(vertex.position);
        const float along = glm::dot(p, away);
        const float across = std::abs(p.x * away.y - p.y * away.x);
        if (across < 1.2f) {
            in_shadow += along > 1.0f && along < 4.0f ? 1 : 0;
            in_sun += along < -1.0f && along > -4.0f ? 1 : 0;
        }
    }
    EXPECT_GT(in_shadow, 20u);
    EXPECT_GT(in_shadow, 3 * in_sun) << in_shadow << " vertices in the shadow, " << in_sun << " in the sun";

    // Every edge is either on the plane's border or borders two faces.
    std::map<std::tuple<float, float, float, float>, int> edges;
    const auto key = [&](std::uint32_t a, std::uint32_t b) {
        glm::vec2 p(ground.vertices[a].position);
        glm::vec2 q(ground.vertices[b].position);
        if (std::tie(q.x, q.y) < std::tie(p.x, p.y)) {
            std::swap(p, q);
        }
        return std::make_tuple(p.x, p.y, q.x, q.y);
    };
    for (size_t i = 0; i < ground.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            ++edges[key(ground.indices[i + static_cast<size_t>(e)],
                        ground.indices[i + static_cast<size_t>(e + 1) % 3])];
        }
    }
    for (const auto& [edge, faces] : edges) {
        const auto [x0, y0, x1, y1] = edge;
        const bool border = (x0 == x1 && std::abs(x0) == 6.0f) || (y0 == y1 && std::abs(y0) == 6.0f);
        EXPECT_EQ(faces, border ? 1 : 2) << "a crack at " << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
}

TEST(LightBaker, TheSameInputBakesToTheSameBytes)
{
    const auto bake = [] {
        Mesh ground = plane();
        Mesh block = cube();
        bake_standing({{&ground, 4000}, {&block, 0}});
        Mesh mug = shapes::box({0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.3f}, GREY);
        mug.append(shapes::box({0.2f, 0.08f, 0.05f}, {0.26f, 0.12f, 0.25f}, GREY));
        bake_occlusion(mug);
        return std::make_tuple(ground, block, mug);
    };
    const auto first = bake();
    const auto second = bake();
    const auto same = [](const Mesh& a, const Mesh& b) {
        return a.indices == b.indices && a.vertices.size() == b.vertices.size() &&
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)) == 0;
    };
    EXPECT_TRUE(same(std::get<0>(first), std::get<0>(second)));
    EXPECT_TRUE(same(std::get<1>(first), std::get<1>(second)));
    EXPECT_TRUE(same(std::get<2>(first), std::get<2>(second)));
}

// What moves carries its own occlusion in v: a box beside another is hidden
// from the sky on the side that faces it and not on the others; the texture
// coordinate is kept modulo the step, and one too far from 0 is refused.
TEST(LightBaker, WhatMovesCarriesItsOwnOcclusionInItsVCoordinate)
{
    Mesh pair = shapes::box({0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.4f}, GREY);
    pair.append(shapes::box({0.23f, 0.0f, 0.0f}, {0.43f, 0.2f, 0.4f}, GREY));
    const Mesh before = pair;
    bake_occlusion(pair);
    int facing_levels = 0;
    int open_levels = 0;
    for (size_t v = 0; v < pair.vertices.size(); ++v) {
        const float u = pair.vertices[v].uv.y;
        const int level = static_cast<int>(std::floor(u / OCCLUSION_STEP + 0.5f));
        ASSERT_GE(level, 0);
        ASSERT_LT(level, OCCLUSION_LEVELS);
        EXPECT_NEAR(u - static_cast<float>(level) * OCCLUSION_STEP, before.vertices[v].uv.y, 1e-4f);
        const MeshVertex& vertex = pair.vertices[v];
        const bool faces_other = (vertex.normal.x > 0.5f && vertex.position.x < 0.21f) ||
            (vertex.normal.x < -0.5f && vertex.position.x > 0.22f);
        (faces_other ? facing_levels : open_levels) = std::max(faces_other ? facing_levels : open_levels, level);
    }
    EXPECT_GT(facing_levels, OCCLUSION_LEVELS / 5) << "the faces 3 cm apart hide much of the sky from each other";
    EXPECT_LT(open_levels, facing_levels);

    Mesh far_off = shapes::box({0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.4f}, GREY);
    for (MeshVertex& vertex : far_off.vertices) {
        vertex.uv.y += 0.5f * OCCLUSION_STEP;
    }
    EXPECT_THROW(bake_occlusion(far_off), std::runtime_error);
}

} // namespace
