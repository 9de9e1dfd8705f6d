/*
 * Spells out the cube's and the plane's triangles vertex by vertex through one constexpr helper.
 * Both arrays write each quad as corners A, B, C and then A, D, B, so the two triangles share the
 * diagonal A-B and wind the same way.
 */
#include "builtindata.h"

namespace builtindata {

namespace {

constexpr glm::vec3 RED{1, 0, 0}, GREEN{0, 1, 0}, BLUE{0, 0, 1}, YELLOW{1, 1, 0};
constexpr glm::vec3 WHITE{1, 1, 1}, CYAN{0, 1, 1}, BLACK{0, 0, 0}, MAGENTA{1, 0, 1};

// `w` is the second texture coordinate; the zeros are the same for every vertex.
constexpr Vertex v(float x, float y, float z, glm::vec3 color, float u, float w)
{
    return Vertex{{x, y, z}, {0, 0, 0}, color, {u, w}, 0.0f};
}

} // namespace

// Each corner keeps one colour on all three faces it touches, so colours run on across the edges.
// The uv of a face is its two varying coordinates in x, y, z order, each plus 0.5: on x = -0.5 the
// corner y = 0.5, z = -0.5 gets (1, 0).
const std::array<Vertex, 36> vertex_data_cube = {{
    // z = -0.5
    v(-0.5f, 0.5f, -0.5f, RED, 0, 1),
    v(0.5f, -0.5f, -0.5f, BLUE, 1, 0),
    v(-0.5f, -0.5f, -0.5f, GREEN, 0, 0),
    v(-0.5f, 0.5f, -0.5f, RED, 0, 1),
    v(0.5f, 0.5f, -0.5f, YELLOW, 1, 1),
    v(0.5f, -0.5f, -0.5f, BLUE, 1, 0),
    // x = -0.5
    v(-0.5f, 0.5f, 0.5f, WHITE, 1, 1),
    v(-0.5f, -0.5f, -0.5f, GREEN, 0, 0),
    v(-0.5f, -0.5f, 0.5f, CYAN, 0, 1),
    v(-0.5f, 0.5f, 0.5f, WHITE, 1, 1),
    v(-0.5f, 0.5f, -0.5f, RED, 1, 0),
    v(-0.5f, -0.5f, -0.5f, GREEN, 0, 0),
    // y = 0.5
    v(-0.5f, 0.5f, 0.5f, WHITE, 0, 1),
    v(0.5f, 0.5f, -0.5f, YELLOW, 1, 0),
    v(-0.5f, 0.5f, -0.5f, RED, 0, 0),
    v(-0.5f, 0.5f, 0.5f, WHITE, 0, 1),
    v(0.5f, 0.5f, 0.5f, BLACK, 1, 1),
    v(0.5f, 0.5f, -0.5f, YELLOW, 1, 0),
    // x = 0.5
    v(0.5f, 0.5f, -0.5f, YELLOW, 1, 0),
    v(0.5f, -0.5f, 0.5f, MAGENTA, 0, 1),
    v(0.5f, -0.5f, -0.5f, BLUE, 0, 0),
    v(0.5f, 0.5f, -0.5f, YELLOW, 1, 0),
    v(0.5f, 0.5f, 0.5f, BLACK, 1, 1),
    v(0.5f, -0.5f, 0.5f, MAGENTA, 0, 1),
    // z = 0.5
    v(0.5f, 0.5f, 0.5f, BLACK, 1, 1),
    v(-0.5f, -0.5f, 0.5f, CYAN, 0, 0),
    v(0.5f, -0.5f, 0.5f, MAGENTA, 1, 0),
    v(0.5f, 0.5f, 0.5f, BLACK, 1, 1),
    v(-0.5f, 0.5f, 0.5f, WHITE, 0, 1),
    v(-0.5f, -0.5f, 0.5f, CYAN, 0, 0),
    // y = -0.5
    v(-0.5f, -0.5f, -0.5f, GREEN, 0, 0),
    v(0.5f, -0.5f, 0.5f, MAGENTA, 1, 1),
    v(-0.5f, -0.5f, 0.5f, CYAN, 0, 1),
    v(-0.5f, -0.5f, -0.5f, GREEN, 0, 0),
    v(0.5f, -0.5f, -0.5f, BLUE, 1, 0),
    v(0.5f, -0.5f, 0.5f, MAGENTA, 1, 1),
}};

// Reversing a triangle's order would turn it to face +z.
const std::array<Vertex, 6> vertex_data_plane = {{
    v(-0.5f, 0.5f, 0, WHITE, 0, 1),
    v(0.5f, -0.5f, 0, YELLOW, 1, 0),
    v(-0.5f, -0.5f, 0, RED, 0, 0),
    v(-0.5f, 0.5f, 0, WHITE, 0, 1),
    v(0.5f, 0.5f, 0, BLACK, 1, 1),
    v(0.5f, -0.5f, 0, YELLOW, 1, 0),
}};

} // namespace builtindata
