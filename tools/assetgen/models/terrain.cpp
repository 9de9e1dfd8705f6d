// "terrain": a patch of forest floor four units square, rolling grass crossed
// by two winding dirt paths, with spruces and stones beside the paths.
#include "models/catalogue.h"
#include "models/noise.h"
#include "models/shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace catalogue {

namespace {

using shapes::at;

// The patch spans -2 to 2 on both axes, so 80 cells give a grid step of 4 / 80 = 0.05 units.
constexpr float HALF = 2.0f;
constexpr int CELLS = 80;
constexpr std::uint32_t SEED = 1234u;

// Distance from the nearer of the two paths, in units.
float path_distance(float x, float y)
{
    // Each path is a sine curve, and its distance is measured straight along one axis, not
    // perpendicular to the curve. On slanted stretches this exceeds the true distance, so a path
    // narrows slightly there.
    const float first = std::abs(y - (0.55f * std::sin(1.3f * x) - 0.3f));
    const float second = std::abs(x - (0.6f + 0.45f * std::sin(1.7f * y + 0.5f)));
    return std::min(first, second);
}

float path_amount(float x, float y)
{
    const float d = path_distance(x, y);
    // The amount is 1 up to 0.12 units from a centre line and 0 from 0.2 outwards; at 0.16, t is
    // 0.5 and the eased result is 0.5 too.
    const float t = std::clamp((0.2f - d) / 0.08f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float height_at(float x, float y)
{
    // The shift by 10 keeps the noise coordinates positive, 8.8 to 11.2 across the patch.
    const float hills = 0.4f * (fractal_noise(x * 0.6f + 10.0f, y * 0.6f + 10.0f, SEED, 4) - 0.5f);
    return hills - 0.04f * path_amount(x, y);
}

} // namespace

Mesh forest_terrain()
{
    Mesh terrain;
    const float step = 2.0f * HALF / static_cast<float>(CELLS);
    for (int j = 0; j <= CELLS; ++j) {
        for (int i = 0; i <= CELLS; ++i) {
            const float x = -HALF + step * static_cast<float>(i);
            const float y = -HALF + step * static_cast<float>(j);
            const float e = 0.01f;
            // Central differences of the height give the slope. Leaving both sides multiplied by
            // 2e avoids a division, and the positive z part means the vector can't have zero
            // length.
            const glm::vec3 normal = glm::normalize(glm::vec3(height_at(x - e, y) - height_at(x + e, y),
                                                              height_at(x, y - e) - height_at(x, y + e), 2.0f * e));
            const float grain = value_noise(x * 6.0f, y * 6.0f, SEED + 7u);
            const glm::vec4 grass = rgb(0x3f7a2e) + (rgb(0x78a640) - rgb(0x3f7a2e)) * grain;
            const glm::vec4 dirt = rgb(0x8a6440) + (rgb(0xb58d5c) - rgb(0x8a6440)) * grain;
            const float path = path_amount(x, y);
            // Texture coordinates equal the position, running from -2 to 2, so the texture has to
            // repeat: once per unit, four times across.
            terrain.add_vertex({{x, y, height_at(x, y)}, normal, {x, y}, grass + (dirt - grass) * path});
        }
    }
    const auto row = static_cast<std::uint32_t>(CELLS + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(CELLS); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(CELLS); ++i) {
            const std::uint32_t a = j * row + i;
            // Corners run counter-clockwise seen from above, matching the upward normals. The
            // first quad is 0, 1, 82, 81, as a row holds 81 vertices.
            terrain.add_quad(a, a + 1, a + row + 1, a + row);
        }
    }

    // Spruces and stones on the grass, never on a path.
    int placed = 0;
    // Rejected spots use up attempts but not placements, so the cap of 400 ends the loop even if
    // 45 spots are never found.
    for (int k = 0; k < 400 && placed < 45; ++k) {
        const float x = -HALF + 0.15f + (2.0f * HALF - 0.3f) * hash01(k, 1, SEED);
        const float y = -HALF + 0.15f + (2.0f * HALF - 0.3f) * hash01(k, 2, SEED);
        if (path_distance(x, y) < 0.35f) {
            continue;
        }
        const float ground = height_at(x, y);
        const float size = 0.7f + 0.6f * hash01(k, 3, SEED);
        // Counting placements rather than attempts makes every fifth object a stone, however many
        // spots were rejected.
        if (placed % 5 == 4) {
            const glm::vec4 stone = rgb(0x8d8f8a) + (rgb(0xb4b5ae) - rgb(0x8d8f8a)) * hash01(k, 4, SEED);
            // The scale stands on the right, so it flattens the stone before the move and leaves
            // the ground height unscaled.
            terrain.append(shapes::sphere(0.08f * size, 6, 10, stone, stone),
                           at({x, y, ground}) *
                               glm::mat4(glm::vec4(1.3f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                                         glm::vec4(0.0f, 0.0f, 0.6f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)));
        } else {
            terrain.append(shapes::cylinder(0.035f * size, -0.05f, 0.15f * size, 10, rgb(0x5b3a21)),
                           at({x, y, ground}));
            const glm::vec4 needles = rgb(0x1f4d2b) + (rgb(0x2f6b3a) - rgb(0x1f4d2b)) * hash01(k, 5, SEED);
            for (int tier = 0; tier < 3; ++tier) {
                const float t = static_cast<float>(tier);
                // For size 1 the tiers span 0.10 to 0.38, 0.27 to 0.53 and 0.44 to 0.68, so each
                // overlaps the one below while its radius shrinks from 0.22 to 0.12.
                terrain.append(shapes::cone((0.22f - 0.05f * t) * size, 0.0f, (0.1f + 0.17f * t) * size,
                                            (0.38f + 0.15f * t) * size, 14, needles),
                               at({x, y, ground}));
            }
        }
        ++placed;
    }
    return terrain;
}

} // namespace catalogue
