/*
 * Builds the fixed sample directions and the frames that turn them onto a surface. Nothing is
 * random, so equal arguments give equal results.
 */
#include "bake/hemisphere.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

std::vector<glm::vec3> cosine_directions(int count)
{
    std::vector<glm::vec3> directions;
    directions.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The bits of i mirrored: van der Corput's sequence.
        std::uint32_t bits = static_cast<std::uint32_t>(i);
        // Swaps halves, then single bits, pairs, nibbles and bytes, which together reverse all 32
        // bits. Index 1 becomes 0x80000000 and so v = 0.5; indices 2 and 3 give 0.25 and 0.75.
        bits = (bits << 16u) | (bits >> 16u);
        bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
        bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
        bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
        bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
        // The half step centres each sample in its slice: a count of 4 gives 0.125, 0.375, 0.625
        // and 0.875.
        const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float v = static_cast<float>(bits) * 2.3283064365386963e-10f;
        const float r = std::sqrt(u);
        const float a = 6.28318530718f * v;
        directions.emplace_back(r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.0f, 1.0f - u)));
    }
    return directions;
}

glm::mat3 frame_about(const glm::vec3& normal)
{
    // Any helper not along the normal will do; this one is fixed, so the frame is too.
    const glm::vec3 helper = std::abs(normal.z) < 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 x = glm::normalize(glm::cross(helper, normal));
    // Already of unit length, because the normal and x are perpendicular unit vectors.
    const glm::vec3 y = glm::cross(normal, x);
    return glm::mat3(x, y, normal);
}
