// The asset generator's mesh tools on small fixtures: a flat face of many
// tiles collapses to two triangles, while an edge the texture or the colours
// show stays where it was; faces under other parts or inside them go, faces in
// the open stay; ordering for drawing keeps every triangle as it was.
#include "models/mesh_tools.h"
#include "models/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr glm::vec4 GREY{0.6f, 0.6f, 0.6f, 1.0f};
constexpr glm::vec4 RED{0.9f, 0.1f, 0.1f, 1.0f};
constexpr int TILES = 4;

// A unit square in the x-y plane at z 0, facing +z, of TILES x TILES tiles whose corners are shared. `vertex_at`
// gives each corner's vertex; a corner it gives two vertices for (left of x 0 and right of it) splits the square there.
template <typename VertexAt>
Mesh tiled_square(VertexAt vertex_at)
{
    Mesh mesh;
    std::array<std::array<std::uint32_t, TILES + 1>, TILES + 1> left{}, right{};
    for (int i = 0; i <= TILES; ++i) {
        for (int j = 0; j <= TILES; ++j) {
            const glm::vec3 p(-0.5f + static_cast<float>(i) / TILES, -0.5f + static_cast<float>(j) / TILES, 0.0f);
            const auto [l, r] = vertex_at(p);
            left[i][j] = mesh.add_vertex(l);
            right[i][j] = r.normal == glm::vec3(0.0f) ? left[i][j] : mesh.add_vertex(r);
        }
    }
    for (int i = 0; i < TILES; ++i) {
        for (int j = 0; j < TILES; ++j) {
            // A tile left of x 0 takes its corners' left vertices, one right of it their right ones.
            auto& corners = i < TILES / 2 ? left : right;
            mesh.add_quad(corners[i][j], corners[i + 1][j], corners[i + 1][j + 1], corners[i][j + 1]);
        }
    }
    return mesh;
}

MeshVertex plain(glm::vec3 p, glm::vec4 color = GREY)
{
    return {p, {0.0f, 0.0f, 1.0f}, {p.x, p.y}, color};
}

// Whether every triangle lies on one side of x 0 (its corners at or left of it, or at or right of it).
bool split_at_zero(const Mesh& mesh)
{
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        float low = 1.0f, high = -1.0f;
        for (size_t k = 0; k < 3; ++k) {
            low = std::min(low, mesh.vertices[mesh.indices[i + k]].position.x);
            high = std::max(high, mesh.vertices[mesh.indices[i + k]].position.x);
        }
        if (low < -1e-6f && high > 1e-6f) {
            return false;
        }
    }
    return true;
}

TEST(MeshTools, AFlatTiledFaceCollapsesAndTheEdgesItShowsStay)
{
    const MeshVertex none{};
    struct Case {
        const char* what;
        Mesh square;
        size_t fewest_triangles; // what the simplifier leaves at least
        size_t most_triangles;   // and at most, of the square's 2 TILES^2
        bool edge_at_zero;       // whether the triangles still meet along x 0
    };
    const Case cases[] = {
        {"one colour, one texture", tiled_square([&](glm::vec3 p) {
             return std::pair{plain(p), none};
         }),
         2, 2, false},
        // The texture jumps at x 0: the two halves have their own vertices there, with their own coordinates.
        {"a texture's edge", tiled_square([&](glm::vec3 p) {
             MeshVertex right = plain(p);
             right.uv.x += 0.5f;
             return std::pair{plain(p), p.x == 0.0f ? right : none};
         }),
         4, TILES * TILES, true},
        // A red line painted down x 0 on shared vertices, fading to grey a tile away on either side.
        {"a colour's line", tiled_square([&](glm::vec3 p) {
             return std::pair{plain(p, p.x == 0.0f ? RED : GREY), none};
         }),
         4, 2 * TILES * TILES, true},
    };
    for (const Case& c : cases) {
        Mesh mesh = c.square;
        mesh_tools::simplify(mesh, 1e-3f);
        const size_t triangles = mesh.indices.size() / 3;
        EXPECT_GE(triangles, c.fewest_triangles) << c.what;
        EXPECT_LE(triangles, c.most_triangles) << c.what;
        if (c.edge_at_zero) {
            EXPECT_TRUE(split_at_zero(mesh)) << c.what << ": a triangle crosses the edge";
        }
        // Every vertex kept is one of the square's own, unchanged.
        for (const MeshVertex& v : mesh.vertices) {
            EXPECT_TRUE(std::any_of(c.square.vertices.begin(), c.square.vertices.end(), [&](const MeshVertex& w) {
                return w.position == v.position && w.uv == v.uv && w.color == v.color && w.normal == v.normal;
            })) << c.what;
        }
    }
}

// What a bump on a flat face costs the surface, against the bound: within it the bump goes, beyond it it stays.
TEST(MeshTools, SimplifyingMovesTheSurfaceLessThanTheBound)
{
    for (const float bump : {0.0002f, 0.02f}) {
        Mesh mesh = tiled_square([&](glm::vec3 p) {
            const bool middle = p.x == 0.0f && p.y == 0.0f;
            return std::pair{plain(middle ? p + glm::vec3(0.0f, 0.0f, bump) : p), MeshVertex{}};
        });
        mesh_tools::simplify(mesh, 1e-3f);
        const bool kept = std::any_of(mesh.vertices.begin(), mesh.vertices.end(),
                                      [](const MeshVertex& v) { return v.position.z > 0.0f; });
        EXPECT_EQ(kept, bump > 1e-3f) << "a bump of " << bump;
    }
}

TEST(MeshTools, FacesNobodySeesGoAndTheOthersStay)
{
    // A box standing on a wider one, a box shut inside the wide one, and a sheet on its own in the open.
    Mesh scene;
    scene.append(shapes::box({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f}, GREY));
    scene.append(shapes::box({-0.25f, -0.25f, 0.0f}, {0.25f, 0.25f, 0.5f}, RED));
    scene.append(shapes::box({-0.1f, -0.1f, -0.6f}, {0.1f, 0.1f, -0.4f}, RED));
    scene.append(shapes::box({2.0f, -0.5f, 0.0f}, {3.0f, 0.5f, 0.0f}, GREY, shapes::FACE_POS_Z));
    mesh_tools::drop_unseen(scene);
    std::multiset<std::tuple<float, float, float>> kept; // each triangle's middle
    for (size_t i = 0; i < scene.indices.size(); i += 3) {
        const glm::vec3 middle =
            (scene.vertices[scene.indices[i]].position + scene.vertices[scene.indices[i + 1]].position +
             scene.vertices[scene.indices[i + 2]].position) /
            3.0f;
        kept.insert({middle.x, middle.y, middle.z});
    }
    const auto faces_within = [&](glm::vec3 low, glm::vec3 high) {
        return std::count_if(kept.begin(), kept.end(), [&](const auto& m) {
            const auto [x, y, z] = m;
            return x >= low.x && x <= high.x && y >= low.y && y <= high.y && z >= low.z && z <= high.z;
        });
    };
    EXPECT_EQ(faces_within({-1.1f, -1.1f, -1.1f}, {1.1f, 1.1f, 0.6f}), 12 + 10)
        << "the wide box keeps its six faces, the box on it all but the face it stands on, the shut box none";
    EXPECT_EQ(faces_within({-0.26f, -0.26f, 0.01f}, {0.26f, 0.26f, 0.6f}), 10) << "the standing box, but its bottom";
    EXPECT_EQ(faces_within({-3.1f, -3.1f, -0.01f}, {3.1f, 3.1f, 0.01f}), 4)
        << "at the wide box's top, its own face and the sheet's: not the standing box's bottom";
    EXPECT_EQ(faces_within({-0.2f, -0.2f, -0.7f}, {0.2f, 0.2f, -0.3f}), 0) << "the shut box is gone";
    EXPECT_EQ(faces_within({1.9f, -0.6f, -0.1f}, {3.1f, 0.6f, 0.1f}), 2) << "the sheet in the open stays";
}

TEST(MeshTools, OrderingForDrawingKeepsEveryTriangle)
{
    Mesh mesh = shapes::sphere(1.0f, 8, 16, GREY, RED);
    mesh.add_vertex(plain(glm::vec3(5.0f))); // used by no triangle
    const size_t used = std::set<std::uint32_t>(mesh.indices.begin(), mesh.indices.end()).size();
    const auto triangles = [](const Mesh& m) {
        std::multiset<std::array<float, 9>> all;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            // Turned to start at its least corner, so a triangle starting elsewhere compares the same.
            std::array<glm::vec3, 3> corners{};
            for (size_t k = 0; k < 3; ++k) {
                corners[k] = m.vertices[m.indices[i + k]].position;
            }
            const auto less = [](glm::vec3 a, glm::vec3 b) {
                return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
            };
            std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end(), less), corners.end());
            all.insert({corners[0].x, corners[0].y, corners[0].z, corners[1].x, corners[1].y, corners[1].z,
                        corners[2].x, corners[2].y, corners[2].z});
        }
        return all;
    };
    Mesh ordered = mesh;
    mesh_tools::order_for_drawing(ordered);
    EXPECT_EQ(triangles(ordered), triangles(mesh));
    EXPECT_EQ(ordered.vertices.size(), used) << "vertices no triangle uses are dropped";
}

} // namespace
