/*
 * Guards the byte layout of a vertex and the contents of the built-in cube and plane. The layout
 * test fixes the size and offsets that the shape tests then count on when they check byte totals
 * and look at raw padding. The remaining tests check colours, texture coordinates and winding from
 * the positions alone, since the stored normals are zero.
 */
#include "builtindata.h"
#include "gfx/buffer_data.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include <glm/geometric.hpp>

namespace {

TEST(Vertex, LayoutIsTheGpuVertexFormat)
{
    // Three vec3 fields of 12 bytes, an 8-byte uv and 4 bytes of padding make 48. A field added or
    // reordered shifts the offsets below.
    EXPECT_EQ(sizeof(Vertex), 48u);
    EXPECT_EQ(offsetof(Vertex, position), 0u);
    EXPECT_EQ(offsetof(Vertex, normal), 12u);
    EXPECT_EQ(offsetof(Vertex, color), 24u);
    EXPECT_EQ(offsetof(Vertex, uv), 36u);
    EXPECT_EQ(offsetof(Vertex, pad), 44u);

    // A value-initialised record is all zero bytes, as the importer's resize relies on.
    const Vertex zero{};
    const unsigned char none[48] = {};
    EXPECT_EQ(std::memcmp(&zero, none, 48), 0);
}

// N is deduced from the array, while the expected counts are passed separately so that a changed
// shape is noticed. Bytes are records times 48: 36 gives 1728 and 6 gives 288.
template <size_t N>
void expect_shape(const std::array<Vertex, N>& shape, size_t records, Uint32 bytes)
{
    EXPECT_EQ(shape.size(), records);
    const BufferData data = BufferData::of(shape);
    EXPECT_EQ(data.size, bytes);
    EXPECT_EQ(data.count, records);
    for (const Vertex& vertex : shape) {
        const auto* raw = reinterpret_cast<const unsigned char*>(&vertex);
        EXPECT_EQ(raw[44] | raw[45] | raw[46] | raw[47], 0) << "pad bytes must be zero";
        EXPECT_EQ(vertex.normal, glm::vec3(0.0f));
    }
}

TEST(BuiltinShapes, SizesAndPadding)
{
    expect_shape(builtindata::vertex_data_cube, 36, 1728);
    expect_shape(builtindata::vertex_data_plane, 6, 288);
}

TEST(BuiltinShapes, CubeCornersKeepTheirColourAndTrianglesFaceOutwards)
{
    const auto& cube = builtindata::vertex_data_cube;
    for (size_t i = 0; i < cube.size(); ++i) {
        const glm::vec3 p = cube[i].position;
        // Corner colours follow the table: red (-,+,-), blue (+,-,-), green (-,-,-) and so on.
        const glm::vec3 expected_colour = [&] {
            if (p == glm::vec3(-0.5f, 0.5f, -0.5f))
                return glm::vec3(1, 0, 0);
            if (p == glm::vec3(0.5f, -0.5f, -0.5f))
                return glm::vec3(0, 0, 1);
            if (p == glm::vec3(-0.5f, -0.5f, -0.5f))
                return glm::vec3(0, 1, 0);
            if (p == glm::vec3(0.5f, 0.5f, -0.5f))
                return glm::vec3(1, 1, 0);
            if (p == glm::vec3(-0.5f, 0.5f, 0.5f))
                return glm::vec3(1, 1, 1);
            if (p == glm::vec3(-0.5f, -0.5f, 0.5f))
                return glm::vec3(0, 1, 1);
            if (p == glm::vec3(0.5f, 0.5f, 0.5f))
                return glm::vec3(0, 0, 0);
            // The one corner left is (+,-,+), magenta. Exact comparison works because 0.5 has an
            // exact float value.
            return glm::vec3(1, 0, 1);
        }();
        EXPECT_EQ(cube[i].color, expected_colour) << "vertex " << i;
    }
    for (size_t t = 0; t < cube.size(); t += 3) {
        const glm::vec3 a = cube[t].position, b = cube[t + 1].position, c = cube[t + 2].position;
        // The cube is centred on the origin, so a triangle's centre points outwards and must agree
        // with its normal. For example (.5,-.5,-.5), (.5,.5,-.5), (.5,.5,.5) gives normal (1,0,0)
        // and a dot product of 0.5; swapping two corners would make it negative.
        const glm::vec3 normal = glm::cross(b - a, c - a);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        EXPECT_GT(glm::dot(normal, centre), 0.0f) << "triangle " << t / 3 << " must be counter-clockwise from outside";
    }
}

TEST(BuiltinShapes, PlaneFacesNegativeZWithUvFromPosition)
{
    const auto& plane = builtindata::vertex_data_plane;
    for (size_t t = 0; t < plane.size(); t += 3) {
        const glm::vec3 normal =
            glm::cross(plane[t + 1].position - plane[t].position, plane[t + 2].position - plane[t].position);
        EXPECT_LT(normal.z, 0.0f);
    }
    for (const Vertex& vertex : plane) {
        // Adding 0.5 maps positions from -0.5 to 0.5 onto texture coordinates 0 to 1.
        EXPECT_EQ(vertex.uv, glm::vec2(vertex.position.x + 0.5f, vertex.position.y + 0.5f));
        EXPECT_EQ(vertex.position.z, 0.0f);
    }
}

} // namespace
