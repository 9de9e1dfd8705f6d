// The baker's ray tracer against a loop over every triangle, on small seeded
// sets: scattered triangles, triangles whose centres coincide (which no split
// by area can part), rays along the axes (zero components), and reaches that
// end exactly at a hit. Any-hit and first-hit must agree with the loop.
#include "bake/ray_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

namespace {

// The distance along the ray to the triangle, from either side, by the tracer's own arithmetic, or nothing.
std::optional<float> crossing(const RayTracer::Triangle& t, const glm::vec3& origin, const glm::vec3& direction)
{
    const glm::vec3 edge1 = t.b - t.a, edge2 = t.c - t.a;
    const glm::vec3 p = glm::cross(direction, edge2);
    const float det = glm::dot(edge1, p);
    if (std::abs(det) < 1e-12f) {
        return std::nullopt;
    }
    const float inv = 1.0f / det;
    const glm::vec3 s = origin - t.a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    const glm::vec3 q = glm::cross(s, edge1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    return glm::dot(edge2, q) * inv;
}

// The nearest hit within (NEAR, reach), by trying every triangle.
std::optional<float> nearest(const std::vector<RayTracer::Triangle>& triangles, const glm::vec3& origin,
                             const glm::vec3& direction, float reach)
{
    std::optional<float> best;
    for (const RayTracer::Triangle& t : triangles) {
        const std::optional<float> d = crossing(t, origin, direction);
        if (d && *d > RayTracer::NEAR && *d < reach && (!best || *d < *best)) {
            best = d;
        }
    }
    return best;
}

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;
};

struct Case {
    const char* what;
    std::vector<RayTracer::Triangle> triangles;
    std::vector<Ray> rays;
};

std::vector<RayTracer::Triangle> scattered(std::mt19937& random, int count, float size)
{
    std::uniform_real_distribution<float> place(0.0f, 1.0f);
    std::uniform_real_distribution<float> corner(-size, size);
    std::vector<RayTracer::Triangle> triangles;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 centre(place(random), place(random), place(random));
        const auto near_centre = [&] { return centre + glm::vec3(corner(random), corner(random), corner(random)); };
        triangles.push_back({near_centre(), near_centre(), near_centre(), glm::vec3(0.0f)});
    }
    return triangles;
}

// Triangles about one point, each turned differently: every centre is the same.
std::vector<RayTracer::Triangle> coinciding(int count)
{
    std::vector<RayTracer::Triangle> triangles;
    const glm::vec3 centre(0.5f);
    for (int i = 0; i < count; ++i) {
        const float a = 0.37f * static_cast<float>(i);
        const glm::vec3 u(std::cos(a), std::sin(a), 0.3f * std::sin(2.0f * a));
        const glm::vec3 v = glm::normalize(glm::cross(u, glm::vec3(0.2f, -0.5f, 1.0f)));
        // Corners at centre + u, centre - u + v, centre - v: their mean is the centre.
        triangles.push_back({centre + 0.3f * u, centre + 0.3f * (v - u), centre - 0.3f * v, glm::vec3(0.0f)});
    }
    return triangles;
}

std::vector<Ray> random_rays(std::mt19937& random, int count)
{
    std::uniform_real_distribution<float> place(-0.5f, 1.5f);
    std::normal_distribution<float> spread(0.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 origin(place(random), place(random), place(random));
        glm::vec3 d(spread(random), spread(random), spread(random));
        rays.push_back({origin, glm::normalize(d)});
    }
    return rays;
}

// From a grid of points, along the axes both ways and along a diagonal of two axes.
std::vector<Ray> axis_rays()
{
    const glm::vec3 directions[] = {{1, 0, 0},
                                    {-1, 0, 0},
                                    {0, 1, 0},
                                    {0, -1, 0},
                                    {0, 0, 1},
                                    {0, 0, -1},
                                    glm::normalize(glm::vec3(1, 1, 0)),
                                    glm::normalize(glm::vec3(0, -1, 1))};
    std::vector<Ray> rays;
    for (float x = -0.2f; x <= 1.2f; x += 0.35f) {
        for (float y = -0.2f; y <= 1.2f; y += 0.35f) {
            for (const glm::vec3& d : directions) {
                rays.push_back({glm::vec3(x, y, 0.45f) - d * 0.9f, d});
            }
        }
    }
    return rays;
}

TEST(RayTracer, AnswersAsALoopOverEveryTriangle)
{
    std::mt19937 random(1234u);
    std::vector<Case> cases;
    cases.push_back({"scattered", scattered(random, 300, 0.15f), random_rays(random, 400)});
    cases.push_back({"coinciding centres", coinciding(64), random_rays(random, 200)});
    cases.push_back({"rays along the axes", scattered(random, 200, 0.2f), axis_rays()});
    cases.push_back(
        {"one triangle",
         {{glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(1.5f, 0.0f, 0.5f), glm::vec3(0.0f, 1.5f, 0.5f), glm::vec3(0.0f)}},
         axis_rays()});
    for (const Case& c : cases) {
        const RayTracer tracer(c.triangles);
        int hits = 0;
        for (const Ray& ray : c.rays) {
            for (const float reach : {0.4f, 3.0f}) {
                const std::optional<float> expected = nearest(c.triangles, ray.origin, ray.direction, reach);
                const std::optional<RayTracer::Hit> hit = tracer.first_hit(ray.origin, ray.direction, reach);
                ASSERT_EQ(hit.has_value(), expected.has_value()) << c.what;
                EXPECT_EQ(tracer.blocked(ray.origin, ray.direction, reach), expected.has_value()) << c.what;
                if (!hit) {
                    continue;
                }
                ++hits;
                EXPECT_EQ(hit->distance, *expected) << c.what;
                EXPECT_EQ(crossing(c.triangles[hit->triangle], ray.origin, ray.direction), hit->distance)
                    << c.what << ": the hit names a triangle at another distance";
                // A reach that ends exactly at the nearest hit leaves it out; a hair more takes it in.
                EXPECT_FALSE(tracer.blocked(ray.origin, ray.direction, hit->distance)) << c.what;
                EXPECT_FALSE(tracer.first_hit(ray.origin, ray.direction, hit->distance)) << c.what;
                const float beyond = std::nextafter(hit->distance, std::numeric_limits<float>::infinity());
                EXPECT_TRUE(tracer.blocked(ray.origin, ray.direction, beyond)) << c.what;
            }
        }
        EXPECT_GT(hits, 0) << c.what << ": no ray met anything, so nothing was compared";
    }
}

TEST(RayTracer, NothingToMeetMeetsNothing)
{
    const RayTracer tracer({});
    EXPECT_FALSE(tracer.blocked(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 10.0f));
    EXPECT_FALSE(tracer.first_hit(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 10.0f));
}

} // namespace
