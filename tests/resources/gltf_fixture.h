// Small glTF models built in memory by the tests, each attribute in its own
// tightly packed buffer view of one buffer, and written as GLB when a test needs a file.
#pragma once

#include <tiny_gltf.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fixture {

// Turns small vertex arrays into tinygltf models with one mesh or more, all sharing buffer 0.
// add_mesh passes each array to add_accessor, which appends the bytes to that buffer and returns
// the accessor index that add_mesh stores in the glTF primitive. The buffer must exist before
// add_accessor runs, and add_mesh creates it on its first call for a model. model_of wraps the
// one-mesh case, and write_glb saves a finished model. glb_bytes stands apart: it assembles the
// container by hand from raw JSON and binary data.
struct Primitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::array<uint16_t, 4>> colors; // empty: no COLOR_0
    std::vector<uint16_t> indices;
};

inline Primitive triangle()
{
    return Primitive{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                     {{0, 0}, {1, 0}, {0, 1}},
                     {},
                     {0, 1, 2}};
}

// Two triangles share vertices 0 and 2, so four vertices serve six indices and the highest valid
// index is 3.
inline Primitive quad()
{
    return Primitive{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                     {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                     {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                     {},
                     {0, 1, 2, 0, 2, 3}};
}

// Appends bytes as a new buffer view and an accessor over all of it; returns the accessor index.
template <typename T>
int add_accessor(tinygltf::Model& model, const std::vector<T>& elements, int component_type, int type,
                 bool normalized = false)
{
    tinygltf::Buffer& buffer = model.buffers[0];
    // Float data must start on a multiple of 4, and 16-bit indices can end between two. A
    // triangle's three indices take 6 bytes, so two zeros follow and the positions start at 8. The
    // offset is taken after the padding, so the zeros belong to no view.
    while (buffer.data.size() % 4 != 0) {
        buffer.data.push_back(0);
    }
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.data.size();
    view.byteLength = elements.size() * sizeof(T);
    const auto* bytes = reinterpret_cast<const unsigned char*>(elements.data());
    buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
    model.bufferViews.push_back(view);

    tinygltf::Accessor accessor;
    accessor.bufferView = static_cast<int>(model.bufferViews.size() - 1);
    accessor.byteOffset = 0;
    accessor.componentType = component_type;
    accessor.type = type;
    accessor.count = elements.size();
    accessor.normalized = normalized;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

inline void add_mesh(tinygltf::Model& model, const std::string& name, const std::vector<Primitive>& primitives)
{
    // Later calls for the same model skip this and append to the existing buffer, so several
    // meshes can live in one file.
    if (model.buffers.empty()) {
        model.buffers.emplace_back();
        model.asset.version = "2.0";
    }
    tinygltf::Mesh mesh;
    mesh.name = name;
    for (const Primitive& p : primitives) {
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // The order of these calls fixes the byte layout: indices, positions, normals, then uvs.
        // Tests that edit views by hand rely on the normals following directly after the
        // positions.
        primitive.indices =
            add_accessor(model, p.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR);
        primitive.attributes["POSITION"] =
            add_accessor(model, p.positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
        primitive.attributes["NORMAL"] =
            add_accessor(model, p.normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3);
        primitive.attributes["TEXCOORD_0"] =
            add_accessor(model, p.uvs, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2);
        // Without colours the attribute is left out altogether, rather than pointing at an
        // accessor of zero elements. With colours, the normalized flag makes 65535 stand for 1.0.
        if (!p.colors.empty()) {
            primitive.attributes["COLOR_0"] =
                add_accessor(model, p.colors, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, true);
        }
        mesh.primitives.push_back(primitive);
    }
    model.meshes.push_back(mesh);
}

inline tinygltf::Model model_of(const std::string& name, const std::vector<Primitive>& primitives)
{
    tinygltf::Model model;
    add_mesh(model, name, primitives);
    return model;
}

inline bool write_glb(tinygltf::Model model, const std::string& path)
{
    tinygltf::TinyGLTF writer;
    // The flags keep images out of the file, embed the buffer, skip pretty printing and choose the
    // binary form, so one GLB holds everything.
    return writer.WriteGltfSceneToFile(&model, path, false, true, false, true);
}

// A GLB file of the given JSON and BIN chunk (none when bin is empty), each
// padded to 4 bytes as the format asks: for files tinygltf's writer would not make.
inline std::vector<unsigned char> glb_bytes(std::string json, std::vector<unsigned char> bin = {})
{
    // Spaces keep the padded text valid JSON, where zero bytes would not.
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    while (bin.size() % 4 != 0) {
        bin.push_back(0);
    }
    std::vector<unsigned char> bytes{'g', 'l', 'T', 'F'};
    // Writes the lowest byte first whatever the host's byte order: 2 becomes 2, 0, 0, 0.
    const auto u32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    // The sizes must be taken after padding. With 5 bytes of JSON and 3 of binary, padded to 8 and
    // 4, the total is 12 + 8 + 8 + 8 + 4 = 40.
    const size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
    u32(2);
    u32(static_cast<uint32_t>(total));
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);
    bytes.insert(bytes.end(), json.begin(), json.end());
    if (!bin.empty()) {
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);
        bytes.insert(bytes.end(), bin.begin(), bin.end());
    }
    return bytes;
}

} // namespace fixture
