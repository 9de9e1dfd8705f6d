// The glTF importer without a GPU: meshes are read into arrays from models built
// in memory or from GLB files the tests write; a Resman without a device proves
// that refused meshes never reach an upload.
#include "gltf/gltf_import.h"
#include "gltf_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using fixture::model_of;

// Drives the importer by two routes: models in memory go through read_first to read_mesh, and GLB
// files written to the temporary directory go to load_mesh or load_meshes by path. The accepting
// tests compare the merged vertices and indices with values worked out from the fixtures. The
// refusing tests start from a good fixture, spoil it, and expect an empty result with a message on
// stderr that names file and mesh. Tests that load files build their Resman on a Gfx without a
// device, so a bad mesh has to be stopped before it gets there.
std::string temp_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Reads the first mesh only, so the model must have one. The fixed file name is what the refusal
// tests look for at the start of the message.
std::optional<gltf_import::MeshArrays> read_first(const tinygltf::Model& model)
{
    return gltf_import::read_mesh(model, model.meshes[0], "fixture.glb");
}

TEST(GltfImport, OneTriangle)
{
    const auto mesh = read_first(model_of("tri", {fixture::triangle()}));
    // Stops the test here when the mesh is refused, since the lines below dereference the
    // optional.
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(mesh->vertices.size(), 3u);
    EXPECT_EQ(mesh->vertices[1].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(mesh->vertices[2].uv, glm::vec2(0, 1));
    for (const Vertex& v : mesh->vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
        EXPECT_EQ(v.color, glm::vec3(0.0f)) << "no COLOR_0 leaves black";
        EXPECT_EQ(v.pad, 0.0f);
    }
}

TEST(GltfImport, PrimitivesMergeWithRebasedIndices)
{
    const auto mesh = read_first(model_of("two", {fixture::quad(), fixture::triangle()}));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), 7u);
    // The quad fills vertices 0 to 3, so the triangle's indices 0, 1, 2 move up by 4 to become 4,
    // 5, 6. Vertex 5 is therefore the triangle's second corner.
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(mesh->vertices[5].position, glm::vec3(1, 0, 0));
}

TEST(GltfImport, ColoursAreNormalisedAndAlphaDropped)
{
    fixture::Primitive p = fixture::triangle();
    // The alphas differ on purpose: full, zero and in between. Vertex 1 stays pure green although
    // its alpha is 0, which shows that alpha is not multiplied into the colour.
    p.colors = {{65535, 0, 32768, 65535}, {0, 65535, 0, 0}, {0, 0, 0, 12345}};
    const auto mesh = read_first(model_of("c", {p}));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices[0].color, glm::vec3(1.0f, 0.0f, 32768.0f / 65535.0f));
    // Tells a division by 65535 from one by 65536, which would give exactly 0.5.
    EXPECT_FLOAT_EQ(mesh->vertices[0].color.z, 0.50000763f);
    EXPECT_EQ(mesh->vertices[1].color, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mesh->vertices[2].color, glm::vec3(0.0f));
}

TEST(GltfImport, AccessorsSharingAViewReadTheirOwnBytes)
{
    // Eight positions at offset 0 and eight normals at offset 96 of one view.
    fixture::Primitive p;
    // The counter goes into x for positions and into y for normals, so a vertex read from the
    // wrong array shows up in the comparison.
    for (int i = 0; i < 8; ++i) {
        p.positions.push_back({float(i), 0, 0});
        p.normals.push_back({0, float(i), 1});
        p.uvs.push_back({0, 0});
    }
    p.indices = {0, 1, 2, 5, 6, 7};
    tinygltf::Model model = model_of("shared", {p});
    tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    tinygltf::Accessor& normals = model.accessors[primitive.attributes["NORMAL"]];
    tinygltf::BufferView& position_view =
        model.bufferViews[model.accessors[primitive.attributes["POSITION"]].bufferView];
    const tinygltf::BufferView& normal_view = model.bufferViews[normals.bufferView];
    // Eight positions of 12 bytes make 96, already a multiple of 4, so no padding separates the
    // two arrays. The edits below depend on that.
    ASSERT_EQ(normal_view.byteOffset, position_view.byteOffset + 96);
    // The position view grows to cover both arrays, and the normals then point into it at offset
    // 96. No bytes move; only their description changes.
    position_view.byteLength = 192;
    normals.bufferView = model.accessors[primitive.attributes["POSITION"]].bufferView;
    normals.byteOffset = 96;

    const auto mesh = read_first(model);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices[3].position, glm::vec3(3, 0, 0));
    // This normal lies at 96 + 3 * 12 = 132 in the view. A reader that ignored the accessor's
    // offset would fetch (3, 0, 0) from byte 36.
    EXPECT_EQ(mesh->vertices[3].normal, glm::vec3(0, 3, 1));
}

TEST(GltfImport, InterleavedDataIsRefusedNotFatal)
{
    tinygltf::Model model = model_of("interleaved", {fixture::triangle()});
    const int position = model.meshes[0].primitives[0].attributes["POSITION"];
    tinygltf::BufferView& view = model.bufferViews[model.accessors[position].bufferView];
    // Three vertices at a stride of 24 need 72 bytes, and the view is widened to match. It starts
    // at 8 and ends at 80 of the buffer's 104 bytes, so the ranges still fit and the stride is
    // left as the reason to refuse.
    view.byteStride = 24;
    view.byteLength = 72;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_first(model));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "fixture.glb: mesh \"interleaved\" refused: interleaved or padded data"),
              std::string::npos);
}

TEST(GltfImport, UnsafeMeshesAreRefusedNamingFileAndMesh)
{
    using Mutation = std::function<void(tinygltf::Model&)>;
    // Returns a reference into the model it is given, so a case edits that model directly. at()
    // throws for an absent attribute, where operator[] would insert one pointing at accessor 0.
    const auto attribute = [](tinygltf::Model& m, const char* name) -> tinygltf::Accessor& {
        return m.accessors[m.meshes[0].primitives[0].attributes.at(name)];
    };
    const auto view_of = [&](tinygltf::Model& m, const char* name) -> tinygltf::BufferView& {
        return m.bufferViews[attribute(m, name).bufferView];
    };
    // Each case breaks one thing in a quad whose buffer is 140 bytes long. Its normal view holds 4
    // * 12 = 48 bytes, so a count of 5 asks for 60; its uv view holds 32, so an offset of 40
    // starts past the end.
    const std::pair<const char*, Mutation> cases[] = {
        {"accessor past its view", [&](auto& m) { attribute(m, "NORMAL").count = 5; }},
        {"accessor offset past its view", [&](auto& m) { attribute(m, "TEXCOORD_0").byteOffset = 40; }},
        {"view past its buffer", [&](auto& m) { view_of(m, "POSITION").byteLength = 1 << 20; }},
        {"view offset past its buffer", [&](auto& m) { view_of(m, "POSITION").byteOffset = 1 << 20; }},
        {"missing view", [&](auto& m) { attribute(m, "POSITION").bufferView = 99; }},
        {"negative view", [&](auto& m) { attribute(m, "NORMAL").bufferView = -1; }},
        {"missing buffer", [&](auto& m) { view_of(m, "NORMAL").buffer = 3; }},
        {"missing accessor", [&](auto& m) { m.meshes[0].primitives[0].indices = 42; }},
        {"missing attribute accessor", [&](auto& m) { m.meshes[0].primitives[0].attributes["NORMAL"] = 42; }},
        {"index beyond the vertices",
         [&](auto& m) {
             tinygltf::Accessor& indices = m.accessors[m.meshes[0].primitives[0].indices];
             tinygltf::BufferView& view = m.bufferViews[indices.bufferView];
             // Indices take two bytes each, so byte 10 is the low byte of the sixth. Its high byte
             // is already 0, which makes this one write enough.
             m.buffers[0].data[view.byteOffset + 10] = 4; // the last index becomes 4 of 4 vertices
         }},
        {"no indices", [&](auto& m) { m.meshes[0].primitives[0].indices = -1; }},
        {"no POSITION", [&](auto& m) { m.meshes[0].primitives[0].attributes.erase("POSITION"); }},
        {"no NORMAL", [&](auto& m) { m.meshes[0].primitives[0].attributes.erase("NORMAL"); }},
        {"no TEXCOORD_0", [&](auto& m) { m.meshes[0].primitives[0].attributes.erase("TEXCOORD_0"); }},
        {"short NORMAL", [&](auto& m) { attribute(m, "NORMAL").count = 2; }},
        {"no primitives", [&](auto& m) { m.meshes[0].primitives.clear(); }},
    };
    for (const auto& [what, mutate] : cases) {
        // A fresh model for each case keeps one mutation from hiding behind another.
        tinygltf::Model model = model_of("broken", {fixture::quad()});
        mutate(model);
        testing::internal::CaptureStderr();
        const auto mesh = read_first(model);
        // Ends the capture before the next round starts one, because googletest allows only one
        // stderr capture at a time.
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(mesh) << what;
        EXPECT_NE(message.find("fixture.glb: mesh \"broken\" refused"), std::string::npos) << what << ": " << message;
    }
}

TEST(GltfImport, FilesThatDoNotLoadOrLackTheMeshGiveZero)
{
    Gfx gfx; // no device: any upload would stop the test
    Resman resman(gfx);
    EXPECT_EQ(gltf_import::load_mesh(temp_path("pixora-no-such-file.glb"), "mesh", resman), 0u);

    const std::string path = temp_path("pixora-gltf-names.glb");
    ASSERT_TRUE(fixture::write_glb(model_of("a", {fixture::triangle()}), path));
    EXPECT_EQ(gltf_import::load_mesh(path, "b", resman), 0u);
    EXPECT_EQ(gltf_import::load_mesh(path, "A", resman), 0u) << "names are case-sensitive";

    // The id already present shows that a failed load neither clears the list nor appends a 0 to
    // it.
    std::vector<size_t> ids{7};
    gltf_import::load_meshes(ids, temp_path("pixora-no-such-file.glb"), resman);
    EXPECT_EQ(ids, std::vector<size_t>{7});
    std::filesystem::remove(path);
}

TEST(GltfImport, RefusedMeshIsNeverUploaded)
{
    Gfx gfx;
    Resman resman(gfx);
    tinygltf::Model model = model_of("mesh", {fixture::quad()});
    // 400 positions of 12 bytes ask for 4800 where the view holds 48. The count is changed before
    // writing, so the file itself carries it to both loaders.
    model.accessors[model.meshes[0].primitives[0].attributes["POSITION"]].count = 400;
    const std::string path = temp_path("pixora-gltf-refused.glb");
    ASSERT_TRUE(fixture::write_glb(model, path));
    testing::internal::CaptureStderr();
    EXPECT_EQ(gltf_import::load_mesh(path, "mesh", resman), 0u);
    std::vector<size_t> ids;
    gltf_import::load_meshes(ids, path, resman);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(path + ": mesh \"mesh\" refused"), std::string::npos);
    EXPECT_TRUE(ids.empty());
    // No record may be left behind either, not just no id returned.
    EXPECT_TRUE(resman.meshes.empty());
    std::filesystem::remove(path);
}

TEST(GltfImport, FileCutAtEveryLengthNeverLoadsGarbage)
{
    tinygltf::Model model = model_of("a", {fixture::quad()});
    // The second mesh's data comes last in the buffer, so even a cut near the end of the file
    // takes bytes from the mesh that is asked for.
    fixture::add_mesh(model, "b", {fixture::triangle()});
    const std::string whole_path = temp_path("pixora-gltf-whole.glb");
    ASSERT_TRUE(fixture::write_glb(model, whole_path));
    std::ifstream whole_file(whole_path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole_file)), std::istreambuf_iterator<char>());

    Gfx gfx;
    Resman resman(gfx);
    const std::string cut_path = temp_path("pixora-gltf-cut.glb");
    testing::internal::CaptureStderr();
    // Runs from an empty file to one byte short of the whole. The full length is left out because
    // that file is valid and would go on to an upload.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before load_mesh opens the file.
        std::ofstream(cut_path, std::ios::binary | std::ios::trunc) << bytes.substr(0, length);
        EXPECT_EQ(gltf_import::load_mesh(cut_path, "b", resman), 0u) << "cut at " << length;
    }
    // Ends the capture and drops the text: only the returned ids matter here.
    testing::internal::GetCapturedStderr();
    std::filesystem::remove(cut_path);
    std::filesystem::remove(whole_path);
}

} // namespace
