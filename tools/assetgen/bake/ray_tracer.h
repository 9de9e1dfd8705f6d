// Rays against a fixed set of triangles, for the light baker: whether a ray is
// blocked before a distance, and what it meets first. A bounding-volume
// hierarchy, built once by binned surface-area splits, answers both; triangles
// count from either side. Debian 12 and 13 package different major versions
// of the ray-tracing libraries there are, so the generator carries its own.
// Built on one thread; queries are const and may run on many at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

class RayTracer {
public:
    struct Triangle {
        glm::vec3 a, b, c;
        glm::vec3 albedo; // linear, for light bounced off it
    };
    struct Hit {
        float distance;
        std::uint32_t triangle; // index into the triangles as given
    };

    // Hits nearer the ray's start than this are the surface the ray leaves,
    // met again by rounding, and do not count.
    static constexpr float NEAR = 1e-4f;

    // Triangles are counted in 32 bits: more throws std::length_error.
    explicit RayTracer(std::vector<Triangle> triangles);

    // Whether anything lies on the ray from `origin` along the unit `direction`
    // within (NEAR, `reach`).
    bool blocked(const glm::vec3& origin, const glm::vec3& direction, float reach) const;
    // The nearest triangle on the ray within (NEAR, `reach`), if any.
    std::optional<Hit> first_hit(const glm::vec3& origin, const glm::vec3& direction, float reach) const;

    const Triangle& triangle(std::uint32_t index) const { return triangles_[index]; }
    size_t size() const { return triangles_.size(); }

private:
    struct Node {
        glm::vec3 min;
        std::uint32_t first; // first triangle of a leaf, or the second child of an inner node
        glm::vec3 max;
        std::uint32_t count; // triangles in a leaf; 0 for an inner node, whose first child follows it
    };
    // A triangle ready for the intersection test: a corner and two edges.
    struct Prepared {
        glm::vec3 origin, edge1, edge2;
    };

    std::uint32_t build(std::uint32_t first, std::uint32_t count, std::vector<glm::vec3>& centres, int depth);
    template <bool ANY>
    std::optional<Hit> trace(const glm::vec3& origin, const glm::vec3& direction, float reach) const;

    std::vector<Triangle> triangles_;
    std::vector<Prepared> prepared_;   // in the hierarchy's order
    std::vector<std::uint32_t> order_; // prepared_[i] is triangles_[order_[i]]
    std::vector<Node> nodes_;
};
