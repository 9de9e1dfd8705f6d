// The generated models, read through the demo's own importer: every file and
// mesh the demo asks for is there and sound, at the sizes the scene needs, and
// the light baked into the room falls as light does.
#include "bake/shading.h"
#include "demo_content.h"
#include "gltf/gltf_import.h"
#include "models/catalogue.h"
#include "models/room_measures.h"
#include "shader_programs.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

struct Extent {
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
    glm::vec3 size() const { return max - min; }
};

tinygltf::Model load(const std::string& file)
{
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error;
    std::string warning;
    EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &error, &warning, file)) << file << ": " << error;
    return model;
}

// Reads the mesh through the importer and checks what the GPU would be handed.
gltf_import::MeshArrays read_checked(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const std::string& file)
{
    auto arrays = gltf_import::read_mesh(model, mesh, file);
    EXPECT_TRUE(arrays.has_value()) << file << "#" << mesh.name;
    if (!arrays) {
        return {};
    }
    EXPECT_FALSE(arrays->indices.empty()) << file << "#" << mesh.name;
    EXPECT_EQ(arrays->indices.size() % 3, 0u) << file << "#" << mesh.name;
    const auto largest = std::max_element(arrays->indices.begin(), arrays->indices.end());
    EXPECT_LT(*largest, arrays->vertices.size()) << file << "#" << mesh.name;
    return std::move(*arrays);
}

gltf_import::MeshArrays read_named(const std::string& file, const std::string& name)
{
    const tinygltf::Model model = load(file);
    const auto mesh =
        std::find_if(model.meshes.begin(), model.meshes.end(), [&](const tinygltf::Mesh& m) { return m.name == name; });
    EXPECT_NE(mesh, model.meshes.end()) << file << " has no mesh \"" << name << "\"";
    return mesh == model.meshes.end() ? gltf_import::MeshArrays{} : read_checked(model, *mesh, file);
}

// The box around the vertices that pass the filter.
Extent extent_of(const gltf_import::MeshArrays& arrays, bool (*keep)(const glm::vec3&) = nullptr)
{
    Extent extent;
    for (const Vertex& v : arrays.vertices) {
        if (!keep || keep(v.position)) {
            extent.min = glm::min(extent.min, v.position);
            extent.max = glm::max(extent.max, v.position);
        }
    }
    return extent;
}

TEST(GeneratedModels, EveryMeshTheDemoLoadsIsThereAtItsSize)
{
    struct Case {
        const char* file;
        const char* mesh;
        float smallest_side; // of the largest dimension
        float largest_side;
    };
    // The stream objects fly on a spiral of radius up to 2.6 and must read as
    // things at that distance: 0.3 to 0.6 units across.
    const Case cases[] = {
        {"assets/forestpaths.glb", "terrain", 1.0f, 8.0f}, // loaded, never drawn
        {"assets/lomppa-muki.glb", "t\xc3\xb6t", 0.3f, 0.6f},
        {"assets/amiga.glb", "Sphere", 0.3f, 0.6f},
        {"assets/floppy.glb", "mesh", 0.3f, 0.6f},
        {"assets/partykoodaus.glb", "mesh", 0.3f, 0.6f},
        {"assets/tuoppi.glb", "mesh", 0.3f, 0.6f},
        {"assets/twister.glb", "mesh", 0.3f, 0.6f},
        {"assets/ufo.glb", "mesh", 0.3f, 0.6f},
        {"assets/lautta.glb", "mesh", 0.3f, 0.6f},
        {"assets/assembly.glb", "mesh", 0.3f, 0.6f},
        {"assets/pesukone.glb", "pesukone_runko", 1.3f, 1.8f},
        {"assets/pesukone.glb", "pesukone_luukku", 0.8f, 1.4f},
        // The room and the world round it, the sky's dome included, well inside the far plane (1024).
        {"assets/kylp.glb", "mesh", 400.0f, 2000.0f},
    };
    for (const Case& c : cases) {
        const Extent extent = extent_of(read_named(c.file, c.mesh));
        const glm::vec3 size = extent.size();
        const float largest = std::max({size.x, size.y, size.z});
        EXPECT_GE(largest, c.smallest_side) << c.file << "#" << c.mesh;
        EXPECT_LE(largest, c.largest_side) << c.file << "#" << c.mesh;
    }
}

// A CPU rasteriser pays for every triangle of every copy drawn: each model keeps within the budget the content list
// gives it.
TEST(GeneratedModels, EveryModelKeepsWithinItsFaceBudget)
{
    using namespace demo_content;
    for (const MeshSource& source : MESH_SOURCES) {
        const size_t faces = read_named(source.file, source.mesh).indices.size() / 3;
        EXPECT_LE(faces, source.faces) << source.file << "#" << source.mesh << " has " << faces
                                       << " triangles, over its budget in src/content.cmake";
    }
    const tinygltf::Model greetings = load(GREETS_FILE);
    for (const tinygltf::Mesh& mesh : greetings.meshes) {
        const size_t faces = read_checked(greetings, mesh, GREETS_FILE).indices.size() / 3;
        EXPECT_LE(faces, GREETING_FACES) << "the greeting " << mesh.name << " has " << faces
                                         << " triangles, over the greetings' budget in src/content.cmake";
    }
}

TEST(GeneratedModels, TheMachineStandsOnTheBathroomFloorWithItsDoorOnTheFront)
{
    const Extent body = extent_of(read_named("assets/pesukone.glb", "pesukone_runko"));
    const Extent door = extent_of(read_named("assets/pesukone.glb", "pesukone_luukku"));
    const gltf_import::MeshArrays room = read_named("assets/kylp.glb", "mesh");
    // About 1.5 units tall around the origin.
    EXPECT_NEAR(body.size().z, 1.5f, 0.1f);
    EXPECT_LT(body.min.z, 0.0f);
    EXPECT_GT(body.max.z, 0.0f);
    // Under the machine the room is only floor (the sky's dome is far above), and its top meets the bottom of the body.
    const Extent under =
        extent_of(room, [](const glm::vec3& p) { return std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f && p.z < 3.0f; });
    EXPECT_NEAR(under.max.z, body.min.z, 0.02f);
    // Open towards -y: in front of the machine, past the side walls and up to the room's front edge, nothing
    // stands above the floor.
    const Extent front = extent_of(room, [](const glm::vec3& p) {
        return p.y < -1.6f && p.y >= -2.5f && std::abs(p.x) < 3.0f && std::abs(p.z) < 3.0f;
    });
    EXPECT_LE(front.max.z, under.max.z + 0.01f);
    // The door, hinged at its origin and placed at the hinge, covers the front when closed.
    const glm::vec3 hinge(-0.754321f, -1.00062f, 0.079927f);
    EXPECT_NEAR(door.min.x, 0.0f, 0.1f) << "the hinge is at the door's left edge";
    EXPECT_GT(hinge.x + door.max.x, body.min.x);
    EXPECT_LT(hinge.x + door.max.x, body.max.x);
    EXPECT_LT(hinge.y + door.min.y, body.min.y + 0.1f) << "the door stands out of the front";
    EXPECT_GT(hinge.y + door.max.y, body.min.y) << "the door reaches the front";
    EXPECT_GT(hinge.z + door.min.z, body.min.z);
    EXPECT_LT(hinge.z + door.max.z, body.max.z);
}

// The greetings are turned to face the eye by the shaders, and all have letters of one height, dark on a light plate
// behind them, and stand in front of their object's origin.
TEST(GeneratedModels, GreetingsAreEightToThirtyTwoDistinctMeshesFacingTheEye)
{
    const tinygltf::Model model = load("assets/greets.glb");
    EXPECT_GE(model.meshes.size(), 8u);
    EXPECT_LE(model.meshes.size(), 32u);
    std::set<std::string> names;
    // A glyph is 7 rows of blocks, and lines are 2 rows apart.
    const float row = demo_content::GREETING_LETTER_HEIGHT / 7.0f;
    const auto luminance = [](const glm::vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    for (const tinygltf::Mesh& mesh : model.meshes) {
        EXPECT_TRUE(names.insert(mesh.name).second) << "twice: " << mesh.name;
        const gltf_import::MeshArrays arrays = read_checked(model, mesh, "assets/greets.glb");
        const Extent all = extent_of(arrays);
        // The letters' fronts, nearest the eye (-y): as wide as the stream's spiral leaves room for, and a whole
        // number of lines tall. The plate faces the eye behind them.
        Extent letters;
        float brightest_letter = 0.0f;
        float darkest_plate = 1.0f;
        for (const Vertex& vertex : arrays.vertices) {
            ASSERT_EQ(surface_kind_of(vertex.uv[0]), SurfaceKind::FACING) << mesh.name;
            EXPECT_EQ(vertex.normal, glm::vec3(0.0f, -1.0f, 0.0f)) << mesh.name << ": turned to the eye, it faces it";
        }
        // The faces across the line of sight (a letter's sides run along it) tell fronts from the plate.
        for (size_t i = 0; i + 2 < arrays.indices.size(); i += 3) {
            const Vertex* corners[3];
            for (size_t k = 0; k < 3; ++k) {
                corners[k] = &arrays.vertices[arrays.indices[i + k]];
            }
            const glm::vec3 across = glm::normalize(glm::cross(corners[1]->position - corners[0]->position,
                                                               corners[2]->position - corners[0]->position));
            if (std::abs(across.y) < 0.5f) {
                continue; // a letter's side
            }
            for (const Vertex* vertex : corners) {
                if (vertex->position.y < all.min.y + 1e-4f) {
                    letters.min = glm::min(letters.min, vertex->position);
                    letters.max = glm::max(letters.max, vertex->position);
                    brightest_letter = std::max(brightest_letter, luminance(vertex->color));
                } else {
                    darkest_plate = std::min(darkest_plate, luminance(vertex->color));
                }
            }
        }
        const glm::vec3 size = letters.size();
        EXPECT_LE(size.x, 3.0f) << mesh.name;
        const float lines = (size.z / row + 2.0f) / 9.0f;
        EXPECT_NEAR(lines, std::round(lines), 1e-3f) << mesh.name;
        EXPECT_GE(lines, 0.999f) << mesh.name;
        // The plate reaches round the letters, and the letters stand out dark on it.
        EXPECT_GT(all.size().x, size.x + 2.0f * row) << mesh.name;
        EXPECT_GT(all.size().z, size.z + 2.0f * row) << mesh.name;
        EXPECT_GT(darkest_plate, brightest_letter + 0.45f) << mesh.name;
        EXPECT_LT(all.max.y, 0.0f) << mesh.name << " stands in front of its origin";
    }
}

// The light a baked floor vertex was lit with, found from the colour it shows
// and the colour the room's model gave it before the bake (the corners of the
// floor's tiles are where the bake found them). Their sum over red, green and
// blue, by the vertex's place.
std::map<std::tuple<float, float>, float> floor_light()
{
    std::map<std::tuple<float, float, float>, glm::vec3> albedo;
    for (const MeshVertex& vertex : catalogue::bathroom().vertices) {
        albedo[{vertex.position.x, vertex.position.y, vertex.position.z}] = glm::vec3(vertex.color);
    }
    std::map<std::tuple<float, float>, float> light;
    for (const Vertex& vertex : read_named("assets/kylp.glb", "mesh").vertices) {
        const auto found = albedo.find({vertex.position.x, vertex.position.y, vertex.position.z});
        if (found == albedo.end() || vertex.position.z != catalogue::room::FLOOR_Z || vertex.normal.z < 0.99f ||
            surface_kind_of(vertex.uv.x) != SurfaceKind::BAKED) {
            continue;
        }
        // The tone curve undone: shown = sqrt(c / (1 + s c)), c = albedo^2 x light.
        const glm::vec3 shown = vertex.color * vertex.color;
        const glm::vec3 lit = shown / (1.0f - dusk_light::TONE_SHOULDER * shown);
        const glm::vec3 received = lit / shading::linear(found->second);
        light[{vertex.position.x, vertex.position.y}] = received.x + received.y + received.z;
    }
    return light;
}

// The mean light of the floor's tile corners within the box.
float light_within(const std::map<std::tuple<float, float>, float>& light, glm::vec2 min, glm::vec2 max)
{
    float sum = 0.0f;
    int count = 0;
    for (const auto& [place, received] : light) {
        const auto [x, y] = place;
        if (x >= min.x && x <= max.x && y >= min.y && y <= max.y) {
            sum += received;
            ++count;
        }
    }
    EXPECT_GT(count, 0) << "no tile corner between " << min.x << "," << min.y << " and " << max.x << "," << max.y;
    return count ? sum / static_cast<float>(count) : 0.0f;
}

TEST(GeneratedModels, TheFloorIsDarkerAtTheMachinesFootAndInTheRoomsCorners)
{
    using namespace catalogue::room;
    const std::map<std::tuple<float, float>, float> light = floor_light();
    ASSERT_GT(light.size(), 100u);
    // The open floor: in front, clear of the side walls and of everything standing.
    const float open = light_within(light, {-2.0f, FLOOR_FRONT}, {0.0f, -1.6f});
    // The tile corners a few centimetres in front of the machine's foot, and under it.
    const Extent body = extent_of(read_named("assets/pesukone.glb", "pesukone_runko"),
                                  [](const glm::vec3& p) { return p.z < catalogue::room::FLOOR_Z + 0.15f; });
    const float foot = light_within(light, {body.min.x, body.min.y - 0.05f}, {body.max.x, body.min.y});
    const float under =
        light_within(light, {body.min.x + 0.1f, body.min.y + 0.1f}, {body.max.x - 0.1f, body.max.y - 0.1f});
    EXPECT_LT(foot, 0.8f * open) << "at the machine's foot";
    EXPECT_LT(under, 0.2f * open) << "under the machine";
    // Where the back wall meets the side walls.
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec2 corner(side * ROOM_X, BACK_Y);
        const float in_corner = light_within(light, glm::min(corner, corner - glm::vec2(side * 0.1f, 0.1f)),
                                             glm::max(corner, corner - glm::vec2(side * 0.1f, 0.1f)));
        EXPECT_LT(in_corner, 0.7f * open) << "the back corner at x = " << corner.x;
    }
}

} // namespace
