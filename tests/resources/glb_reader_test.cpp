// The GLB reader on whole files made byte by byte: the container checks that
// run before tinygltf, the refusal of anything outside the file, images that
// are never decoded, and the mesh forms that glTF allows but the importer
// cannot draw, each refused (or converted) with a message naming file and mesh.
#include "gltf/glb_reader.h"
#include "gltf/gltf_import.h"
#include "gltf_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using gltf_import::GlbContents;
using gltf_import::read_glb;

// One triangle: u16 indices at 0, float vec3 positions at 8, normals at 44,
// float vec2 uvs at 80, and 48 bytes at 104 for an optional COLOR_0.
std::vector<unsigned char> triangle_bin()
{
    // The blocks lie end to end after the indices: 8 + 36 = 44, 44 + 36 = 80, 80 + 24 = 104, 104 +
    // 48 = 152. The six index bytes are followed by two zero bytes, which keep the floats on
    // 4-byte offsets. json_of writes the same offsets as literals, so a change of layout has to be
    // made in both places.
    std::vector<unsigned char> bin(152, 0);
    const uint16_t indices[3] = {0, 1, 2};
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    const float colors[12] = {1, 0.5f, 0, 1, 0, 1, 0, 1, 0.25f, 0.25f, 0.25f, 1};
    std::memcpy(bin.data(), indices, sizeof indices);
    std::memcpy(bin.data() + 8, positions, sizeof positions);
    std::memcpy(bin.data() + 44, normals, sizeof normals);
    std::memcpy(bin.data() + 80, uvs, sizeof uvs);
    std::memcpy(bin.data() + 104, colors, sizeof colors);
    return bin;
}

// The parts of the glTF JSON that tests vary. Each string is pasted into the text as it stands,
// unquoted and unchecked, so a test can write invalid values too. The defaults describe
// triangle_bin() exactly.
struct TriangleJson {
    std::string mode = "4";
    std::string index_count = "3";
    // Bytes, not elements: three u16 indices take 6, and a test that raises index_count has to
    // raise this with it.
    std::string index_view_length = "6";
    std::string position_type = "VEC3";
    std::string position_view_length = "36";
    std::string color_view_length = "48";
    // Goes together with color_accessor: accessors 0 to 3 are taken, so the one appended there is
    // number 4.
    std::string color_attribute; // e.g. ", \"COLOR_0\": 4"
    std::string color_accessor;  // the accessor it names
    std::string buffer = "{\"byteLength\": 152}";
    std::string extra_view; // e.g. ", {...}" after the five views
    std::string extra;      // more top-level members
};

// Views and accessors are referred to by position, and accessor n reads view n. Anything extra is
// therefore appended after the fixed entries, never put between them, and brings its own leading
// comma.
std::string json_of(const TriangleJson& t)
{
    return R"({"asset": {"version": "2.0"},
  "buffers": [)" +
        t.buffer + R"(],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": )" +
        t.index_view_length + R"(},
                  {"buffer": 0, "byteOffset": 8, "byteLength": )" +
        t.position_view_length + R"(},
                  {"buffer": 0, "byteOffset": 44, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 80, "byteLength": 24},
                  {"buffer": 0, "byteOffset": 104, "byteLength": )" +
        t.color_view_length + "}" + t.extra_view + R"(],
  "accessors": [{"bufferView": 0, "componentType": 5123, "count": )" +
        t.index_count + R"(, "type": "SCALAR"},
                {"bufferView": 1, "componentType": 5126, "count": 3, "type": ")" +
        t.position_type + R"("},
                {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC2"})" +
        t.color_accessor + R"(],
  "meshes": [{"name": "tri", "primitives": [{"mode": )" +
        t.mode + R"(, "indices": 0, "attributes": {"POSITION": 1, "NORMAL": 2, "TEXCOORD_0": 3)" + t.color_attribute +
        R"(}}]}])" + t.extra + "}";
}

// The name is only a label for the messages, as the bytes come from memory. The predicate accepts
// whatever name it is given, so no mesh is filtered out.
GlbContents read_all(const std::vector<unsigned char>& bytes)
{
    return read_glb(bytes, "crafted.glb", [](std::string_view) { return true; });
}

TEST(GlbReader, TheCraftedTriangleReads)
{
    const GlbContents contents = read_all(fixture::glb_bytes(json_of({}), triangle_bin()));
    ASSERT_EQ(contents.refusal, "");
    ASSERT_EQ(contents.meshes.size(), 1u);
    ASSERT_TRUE(contents.meshes[0].arrays);
    EXPECT_EQ(contents.meshes[0].arrays->indices, (std::vector<uint32_t>{0, 1, 2}));
    // Vertex 1 is the telling one: vertex 0 is all zeros, which a wrong offset or stride could
    // also give.
    EXPECT_EQ(contents.meshes[0].arrays->vertices[1].position, glm::vec3(1, 0, 0));
}

TEST(GlbReader, ContainerIsCheckedBeforeTinygltfSeesIt)
{
    const std::vector<unsigned char> good = fixture::glb_bytes(json_of({}), triangle_bin());
    // Each case starts from a fresh copy of the good file with one 32-bit field overwritten, so
    // nothing else can cause its refusal. GLB fields are little-endian, and memcpy matches that on
    // a little-endian host.
    const auto patched = [&](size_t offset, uint32_t value) {
        std::vector<unsigned char> bytes = good;
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Counted back from the end: 152 bytes of data, then the chunk's 8-byte header, whose first
    // field is the length. This holds because 152 is a multiple of 4 and the chunk needs no
    // padding.
    const size_t bin_header = good.size() - 152 - 8;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    // Offsets 0, 4 and 8 are the file header's magic, version and total length; 12 and 16 are the
    // first chunk's length and type. The last case cuts the BIN header in half, but the total
    // length in the file header is then wrong as well, and that is the reason expected.
    const Case cases[] = {
        {"empty", {}, "shorter than a GLB header"},
        {"magic", patched(0, 0x46546C68), "no glTF magic"},
        {"version 1", patched(4, 1), "version other than 2"},
        {"total longer than the file", patched(8, static_cast<uint32_t>(good.size() + 4)), "length other than"},
        {"total shorter than the file", patched(8, static_cast<uint32_t>(good.size() - 4)), "length other than"},
        // tinygltf 2.7.0 forgets the BIN chunk's own 8-byte header and copies past the end.
        {"BIN chunk off by its header", patched(bin_header, 152 + 8), "runs past the end"},
        {"JSON chunk past the end", patched(12, 1u << 30), "runs past the end"},
        {"no JSON chunk", patched(16, 0x004E4942), "no JSON chunk"},
        {"chunk header cut", std::vector<unsigned char>(good.begin(), good.end() - 152 - 4), "length other than"},
    };
    for (const Case& c : cases) {
        const GlbContents contents = read_all(c.bytes);
        EXPECT_TRUE(contents.meshes.empty()) << c.what;
        EXPECT_NE(contents.refusal.find("crafted.glb: cannot load: "), std::string::npos) << c.what;
        EXPECT_NE(contents.refusal.find(c.reason), std::string::npos) << c.what << ": " << contents.refusal;
    }
    // The counterpart of the cases: STREQ against nullptr passes only for a null pointer, so even
    // an empty message would fail here.
    EXPECT_STREQ(gltf_import::glb_layout_problem(good), nullptr);
}

TEST(GlbReader, BuffersOutsideTheFileAreNeverRead)
{
    // No BIN chunk is passed either, so the URI is the only place the buffer's bytes could come
    // from.
    TriangleJson outside;
    outside.buffer = R"({"byteLength": 152, "uri": "../../../../etc/hostname"})";
    const GlbContents contents = read_all(fixture::glb_bytes(json_of(outside)));
    EXPECT_TRUE(contents.meshes.empty());
    EXPECT_NE(contents.refusal.find("crafted.glb: cannot load: "), std::string::npos) << contents.refusal;
    // The reason matters: a failed attempt to open the path would leave no meshes too, but would
    // not give this message.
    EXPECT_NE(contents.refusal.find("buffers must be inside the GLB file"), std::string::npos) << contents.refusal;
}

TEST(GlbReader, ABufferOfNoBytesIsRefusedNotThrown)
{
    // tinygltf indexes the first byte of a buffer of none with at(), which throws.
    TriangleJson empty;
    empty.buffer = R"({"byteLength": 0})";
    const GlbContents contents = read_all(fixture::glb_bytes(json_of(empty), triangle_bin()));
    EXPECT_TRUE(contents.meshes.empty());
    // rfind with position 0 matches only at the start of the string, so this checks a prefix. The
    // reason after it is left open.
    EXPECT_EQ(contents.refusal.rfind("crafted.glb: cannot load: ", 0), 0u) << contents.refusal;
}

TEST(GlbReader, ImagesAreNeverDecoded)
{
    // The image's bytes are the triangle's vertices, no picture at all: decoding them would refuse the file.
    TriangleJson with_image;
    // The five fixed views are 0 to 4, so this one is number 5, the view the image below names.
    with_image.extra_view = R"(, {"buffer": 0, "byteOffset": 0, "byteLength": 16})";
    with_image.extra = R"(, "images": [{"bufferView": 5, "mimeType": "image/png"}])";
    const GlbContents contents = read_all(fixture::glb_bytes(json_of(with_image), triangle_bin()));
    ASSERT_EQ(contents.refusal, "");
    ASSERT_EQ(contents.meshes.size(), 1u);
    EXPECT_TRUE(contents.meshes[0].arrays);
}

TEST(GlbReader, TinygltfsOwnReasonIsKept)
{
    // Valid JSON without the "asset" object that every glTF file must carry: only tinygltf knows why.
    const GlbContents contents = read_all(fixture::glb_bytes("{\"meshes\": []}"));
    EXPECT_EQ(contents.refusal.rfind("crafted.glb: cannot load: ", 0), 0u) << contents.refusal;
    // The word comes from the library's own message, so this also fails if the reader replaces
    // that message with a general one.
    EXPECT_NE(contents.refusal.find("asset"), std::string::npos) << contents.refusal;
}

// Refusal has two levels. Here the file itself loads and its mesh stays in the list, but with null
// arrays and a refusal of its own.
TEST(GlbReader, ValidGltfTheImporterCannotDrawIsRefusedNamingFileAndMesh)
{
    struct Case {
        const char* what;
        TriangleJson json;
        const char* reason;
    };
    TriangleJson lines;
    lines.mode = "1";
    TriangleJson four_indices;
    four_indices.index_count = "4";
    // Four u16 indices need 8 bytes. With the view widened, the count is the only thing wrong; the
    // fourth index reads the zero padding and is a valid vertex number.
    four_indices.index_view_length = "8";
    TriangleJson vec4_positions;
    vec4_positions.position_type = "VEC4";
    // Three vec4 of 16 bytes each. The view now runs from 8 to 56, over part of the normals but
    // still inside the buffer, so the type is what gets refused.
    vec4_positions.position_view_length = "48";
    const Case cases[] = {
        {"lines", lines, "not a triangle list"},
        {"index count 4", four_indices, "not a multiple of 3"},
        {"POSITION vec4", vec4_positions, "POSITION that is not float vec3"},
    };
    for (const Case& c : cases) {
        const GlbContents contents = read_all(fixture::glb_bytes(json_of(c.json), triangle_bin()));
        ASSERT_EQ(contents.refusal, "") << c.what;
        ASSERT_EQ(contents.meshes.size(), 1u) << c.what;
        EXPECT_FALSE(contents.meshes[0].arrays) << c.what;
        EXPECT_NE(contents.meshes[0].refusal.find("crafted.glb: mesh \"tri\" refused: "), std::string::npos)
            << c.what << ": " << contents.meshes[0].refusal;
        EXPECT_NE(contents.meshes[0].refusal.find(c.reason), std::string::npos)
            << c.what << ": " << contents.meshes[0].refusal;
    }
}

// Both types must give the same three colours; for VEC4 the alpha is dropped. The values are exact
// in binary, so they can be compared with ==.
TEST(GlbReader, FloatColoursAreConverted)
{
    for (const char* type : {"VEC3", "VEC4"}) {
        TriangleJson colored;
        colored.color_attribute = ", \"COLOR_0\": 4";
        colored.color_accessor =
            std::string(R"(, {"bufferView": 4, "componentType": 5126, "count": 3, "type": ")") + type + "\"}";
        std::vector<unsigned char> bin = triangle_bin();
        if (std::string(type) == "VEC3") {
            // Repacked without alpha, 9 floats in 36 bytes. Read as vec3, the vec4 data would give
            // 1, 0, 1 as the second colour instead of 0, 1, 0.
            const float colors[9] = {1, 0.5f, 0, 0, 1, 0, 0.25f, 0.25f, 0.25f};
            std::memcpy(bin.data() + 104, colors, sizeof colors);
        }
        if (std::string(type) == "VEC3") {
            colored.color_view_length = "36";
        }
        const GlbContents contents = read_all(fixture::glb_bytes(json_of(colored), bin));
        ASSERT_EQ(contents.meshes.size(), 1u) << type;
        ASSERT_TRUE(contents.meshes[0].arrays) << type << ": " << contents.meshes[0].refusal;
        const std::vector<Vertex>& v = contents.meshes[0].arrays->vertices;
        EXPECT_EQ(v[0].color, glm::vec3(1, 0.5f, 0)) << type;
        EXPECT_EQ(v[1].color, glm::vec3(0, 1, 0)) << type;
        EXPECT_EQ(v[2].color, glm::vec3(0.25f)) << type;
    }
}

TEST(GlbReader, RefusedMeshOfAFileGivesIdZeroAndTheProgramGoesOn)
{
    TriangleJson lines;
    lines.mode = "1";
    const std::string path = (std::filesystem::temp_directory_path() / "pixora-glb-lines.glb").string();
    const std::vector<unsigned char> bytes = fixture::glb_bytes(json_of(lines), triangle_bin());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // load_mesh opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Gfx gfx; // no device: an upload would stop the test
    Resman resman(gfx);
    // Capture has to start before the call, since the refusal is reported on stderr and the return
    // value says only that there is no mesh.
    testing::internal::CaptureStderr();
    EXPECT_EQ(gltf_import::load_mesh(path, "tri", resman), 0u);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path + ": mesh \"tri\" refused: a primitive that is not a triangle list"), std::string::npos)
        << message;
    // A refused mesh must leave no entry behind, besides giving id 0.
    EXPECT_TRUE(resman.meshes.empty());
    std::filesystem::remove(path);
}

} // namespace
