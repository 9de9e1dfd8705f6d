/*
 * Answers ray queries over a fixed set of triangles by walking a tree of bounding boxes, built
 * once in the constructor. Building reorders a list of triangle numbers until each leaf owns a
 * consecutive run of it; the triangles are then copied in that order, in the form the hit test
 * wants, so a leaf's range addresses them directly. Nodes lie depth first: an inner node's first
 * child follows it, and only the second child's index is stored. Both queries share one traversal,
 * which keeps its state in local variables and changes nothing in the object.
 */
#include "bake/ray_tracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

constexpr std::uint32_t LEAF_SIZE = 4;
// Twelve bins give eleven candidate planes along an axis.
constexpr int BINS = 12;
// Below this depth nodes are halved rather than split by area, so no branch
// outgrows the traversal's fixed stack however the triangles lie: halving
// 2^32 triangles down to leaves takes at most 32 more levels, and the
// traversal keeps at most one node a level.
constexpr int AREA_SPLIT_DEPTH = 48;
constexpr size_t STACK = 128;
static_assert(STACK >= AREA_SPLIT_DEPTH + 32, "the traversal's stack must hold a node for every level of the tree");

// Starts inside out, so the first point added sets both corners.
struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
    void add(const glm::vec3& p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void add(const Box& other)
    {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    float area() const
    {
        // The clamp gives a box with nothing in it an area of 0, where its inverted corners would
        // give a meaningless one.
        const glm::vec3 d = glm::max(max - min, glm::vec3(0.0f));
        return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
    }
};

Box box_of(const RayTracer::Triangle& t)
{
    Box box;
    box.add(t.a);
    box.add(t.b);
    box.add(t.c);
    return box;
}

// Where the ray enters the box, or infinity when it misses it within reach.
float enter(const glm::vec3& min, const glm::vec3& max, const glm::vec3& origin, const glm::vec3& inverse, float reach)
{
    const glm::vec3 t0 = (min - origin) * inverse;
    const glm::vec3 t1 = (max - origin) * inverse;
    // A negative direction meets the max plane first, so the two are sorted on each axis. The ray
    // is inside the box from the last entry to the first exit: along x from 0 with direction 2, a
    // box from 4 to 6 is entered at 2 and left at 3.
    const glm::vec3 near = glm::min(t0, t1);
    const glm::vec3 far = glm::max(t0, t1);
    // The 0 drops what lies behind the origin; a ray starting inside the box enters at 0.
    const float in = std::max({near.x, near.y, near.z, 0.0f});
    const float out = std::min({far.x, far.y, far.z, reach});
    return in <= out ? in : std::numeric_limits<float>::infinity();
}

} // namespace

RayTracer::RayTracer(std::vector<Triangle> triangles) : triangles_(std::move(triangles))
{
    if (triangles_.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("the ray tracer counts triangles in 32 bits, and was given " +
                                std::to_string(triangles_.size()));
    }
    const auto count = static_cast<std::uint32_t>(triangles_.size());
    order_.resize(count);
    // Indexed by the triangle's own number, not its place in order_, so the centres stay put while
    // order_ is shuffled.
    std::vector<glm::vec3> centres(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        order_[i] = i;
        centres[i] = (triangles_[i].a + triangles_[i].b + triangles_[i].c) / 3.0f;
    }
    nodes_.reserve(2 * count / LEAF_SIZE + 1);
    if (count > 0) {
        build(0, count, centres, 0);
    }
    // Must follow build(), which settles order_.
    prepared_.reserve(count);
    for (const std::uint32_t index : order_) {
        const Triangle& t = triangles_[index];
        prepared_.push_back({t.a, t.b - t.a, t.c - t.a});
    }
}

// Makes the node over order_[first, first + count) and its subtree; returns its index.
std::uint32_t RayTracer::build(std::uint32_t first, std::uint32_t count, std::vector<glm::vec3>& centres, int depth)
{
    Box bounds;
    Box centre_bounds;
    for (std::uint32_t i = first; i < first + count; ++i) {
        bounds.add(box_of(triangles_[order_[i]]));
        centre_bounds.add(centres[order_[i]]);
    }
    // Kept as an index, because the recursive calls below push nodes and may move the array.
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    // Pushed as a leaf before any child exists; a count above 0 is what marks a leaf to the
    // traversal.
    nodes_.push_back({bounds.min, first, bounds.max, count});
    if (count <= LEAF_SIZE) {
        return index;
    }

    // The split of the centres' box, along its axes in binned steps, that costs least by area.
    float best_cost = std::numeric_limits<float>::max();
    int best_axis = -1;
    float best_plane = 0.0f;
    for (int axis = 0; axis < 3 && depth < AREA_SPLIT_DEPTH; ++axis) {
        const float low = centre_bounds.min[axis];
        const float span = centre_bounds.max[axis] - low;
        // All centres are level on this axis: nothing to separate, and the span would divide by
        // zero.
        if (span <= 0.0f) {
            continue;
        }
        std::array<Box, BINS> bins;
        std::array<std::uint32_t, BINS> counts{};
        for (std::uint32_t i = first; i < first + count; ++i) {
            // The centre at the far end would fall in bin 12, hence the min. With low 0 and span
            // 6, a centre at 2.6 gives 5.2, bin 5, and one at 6 gives 12, held to 11.
            const int bin = std::min(BINS - 1, static_cast<int>((centres[order_[i]][axis] - low) / span * BINS));
            bins[static_cast<size_t>(bin)].add(box_of(triangles_[order_[i]]));
            ++counts[static_cast<size_t>(bin)];
        }
        // Swept from the right, entry b is the cost of bins b to the last together; the sweep from
        // the left then prices each plane without visiting the triangles again.
        std::array<float, BINS> right_cost{};
        Box right;
        std::uint32_t right_count = 0;
        for (int b = BINS - 1; b > 0; --b) {
            right.add(bins[static_cast<size_t>(b)]);
            right_count += counts[static_cast<size_t>(b)];
            right_cost[static_cast<size_t>(b)] = right.area() * static_cast<float>(right_count);
        }
        Box left;
        std::uint32_t left_count = 0;
        for (int b = 0; b + 1 < BINS; ++b) {
            left.add(bins[static_cast<size_t>(b)]);
            left_count += counts[static_cast<size_t>(b)];
            // A plane with everything on one side divides nothing.
            if (left_count == 0 || left_count == count) {
                continue;
            }
            // A box's area stands for the chance that a ray enters it, and the count for the tests
            // it then costs.
            const float cost = left.area() * static_cast<float>(left_count) + right_cost[static_cast<size_t>(b) + 1];
            if (cost < best_cost) {
                best_cost = cost;
                best_axis = axis;
                best_plane = low + span * static_cast<float>(b + 1) / BINS;
            }
        }
    }

    std::uint32_t middle;
    if (best_axis < 0) {
        // Every centre in one point, or deep down: halve the list.
        middle = first + count / 2;
    } else {
        // Repeats the binning's own arithmetic instead of comparing centres with the plane, so
        // rounding cannot put a triangle on another side than the one priced. With low 0, span 6
        // and a plane at 3, a centre at 2.6 is in bin 5, whose upper edge 3 goes left; one at 3.1
        // is in bin 6, whose edge 3.5 goes right.
        const auto split = std::partition(order_.begin() + first, order_.begin() + first + count, [&](std::uint32_t t) {
            const float low = centre_bounds.min[best_axis];
            const float span = centre_bounds.max[best_axis] - low;
            const int bin = std::min(BINS - 1, static_cast<int>((centres[t][best_axis] - low) / span * BINS));
            return low + span * static_cast<float>(bin + 1) / BINS <= best_plane;
        });
        middle = static_cast<std::uint32_t>(split - order_.begin());
        // An empty side would recurse on the same range again, so halve instead.
        if (middle == first || middle == first + count) {
            middle = first + count / 2;
        }
    }
    // Built first, directly after the parent was pushed, so its root lands at index + 1, where the
    // traversal looks for it.
    build(first, middle - first, centres, depth + 1);
    const std::uint32_t second = build(middle, first + count - middle, centres, depth + 1);
    // Turns the leaf into an inner node: count 0 marks it, and first now holds the second child's
    // index.
    nodes_[index].first = second;
    nodes_[index].count = 0;
    return index;
}

// With ANY the first hit found within reach ends the search, whichever it is; without it the
// search goes on to the nearest.
template <bool ANY>
std::optional<RayTracer::Hit> RayTracer::trace(const glm::vec3& origin, const glm::vec3& direction, float reach) const
{
    if (nodes_.empty()) {
        return std::nullopt;
    }
    // A zero component would give 0 x infinity at a box's face.
    const auto invert = [](float d) { return 1.0f / (std::abs(d) < 1e-12f ? std::copysign(1e-12f, d) : d); };
    const glm::vec3 inverse(invert(direction.x), invert(direction.y), invert(direction.z));
    std::optional<Hit> best;
    float limit = reach;
    std::array<std::uint32_t, STACK> stack;
    size_t depth = 0;
    std::uint32_t node = 0;
    for (;;) {
        const Node& n = nodes_[node];
        if (n.count > 0) {
            for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
                // Möller and Trumbore's test, either side.
                const Prepared& t = prepared_[i];
                const glm::vec3 p = glm::cross(direction, t.edge2);
                const float det = glm::dot(t.edge1, p);
                // The ray runs nearly parallel to the triangle, or the triangle has no area;
                // dividing by det would be meaningless.
                if (std::abs(det) < 1e-12f) {
                    continue;
                }
                const float inv = 1.0f / det;
                const glm::vec3 s = origin - t.origin;
                const float u = glm::dot(s, p) * inv;
                if (u < 0.0f || u > 1.0f) {
                    continue;
                }
                const glm::vec3 q = glm::cross(s, t.edge1);
                const float v = glm::dot(direction, q) * inv;
                if (v < 0.0f || u + v > 1.0f) {
                    continue;
                }
                const float distance = glm::dot(t.edge2, q) * inv;
                // Both ends are exclusive, so a hit at exactly reach does not count, and of two
                // equally near the first tested stays.
                if (distance > NEAR && distance < limit) {
                    // Position i counts in tree order; order_ turns it back into the number the
                    // caller's triangle was given by.
                    best = Hit{distance, order_[i]};
                    if constexpr (ANY) {
                        return best;
                    }
                    // From here on, boxes and triangles beyond this hit are passed over.
                    limit = distance;
                }
            }
        } else {
            // Visit the nearer child first; keep the other for later.
            std::uint32_t a = node + 1;
            std::uint32_t b = n.first;
            float ta = enter(nodes_[a].min, nodes_[a].max, origin, inverse, limit);
            float tb = enter(nodes_[b].min, nodes_[b].max, origin, inverse, limit);
            if (tb < ta) {
                std::swap(a, b);
                std::swap(ta, tb);
            }
            // After the swap ta is the smaller, so an infinite ta means both children are missed.
            if (ta != std::numeric_limits<float>::infinity()) {
                if (tb != std::numeric_limits<float>::infinity()) {
                    stack[depth++] = b;
                }
                node = a;
                continue;
            }
        }
        // Pop until a node still worth entering (the limit may have shrunk since it was pushed).
        for (;;) {
            if (depth == 0) {
                // Nothing is left that could hold a nearer hit; best is still empty if the ray met
                // nothing.
                return best;
            }
            node = stack[--depth];
            if (enter(nodes_[node].min, nodes_[node].max, origin, inverse, limit) !=
                std::numeric_limits<float>::infinity()) {
                break;
            }
        }
    }
}

bool RayTracer::blocked(const glm::vec3& origin, const glm::vec3& direction, float reach) const
{
    return trace<true>(origin, direction, reach).has_value();
}

std::optional<RayTracer::Hit> RayTracer::first_hit(const glm::vec3& origin, const glm::vec3& direction,
                                                   float reach) const
{
    return trace<false>(origin, direction, reach);
}
