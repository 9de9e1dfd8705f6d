/*
 * Encodes named triangle meshes as one binary glTF 2.0 file held in memory. For each mesh the
 * vertex fields are split into separate arrays, each array is appended to a single shared buffer
 * as a view, and an accessor is added to say how that view is read. A primitive, a mesh and a
 * scene node then tie the accessors together by index. These links are positions in the model's
 * lists, so elements are only ever appended, and the buffer and scene must exist before the first
 * mesh is added. A malformed mesh throws, and no bytes are returned.
 */
#include "models/glb_writer.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

// Appends `size` bytes to the buffer as a new view, padded to four bytes so
// every view starts aligned for its components.
int add_view(tinygltf::Model& model, const void* data, size_t size, int target)
{
    std::vector<unsigned char>& bytes = model.buffers[0].data;
    const size_t offset = bytes.size();
    // The offset is taken before growing, so it marks where this view starts. Growing may move the
    // storage, so the source data must not lie inside this buffer.
    bytes.resize(offset + size);
    std::memcpy(bytes.data() + offset, data, size);
    // Rounds the end up with zero bytes: three short indices take 6 bytes and the buffer grows to
    // 8, while the view's length stays 6.
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);

    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = offset;
    view.byteLength = size;
    view.target = target;
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

// Describes a whole view as count elements, starting at its first byte, and returns the accessor's
// index. With normalized set, readers map the integers back to the range 0 to 1.
int add_accessor(tinygltf::Model& model, int view, int component_type, int type, size_t count, bool normalized)
{
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.byteOffset = 0;
    accessor.componentType = component_type;
    accessor.type = type;
    accessor.count = count;
    accessor.normalized = normalized;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size() - 1);
}

std::uint16_t unorm16(float value)
{
    // Clamping first keeps the cast from wrapping. 0.5 becomes 32767.5, which rounds to 32768; 1
    // becomes 65535.
    return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
}

void add_mesh(tinygltf::Model& model, const NamedMesh& named)
{
    const Mesh& mesh = named.mesh;
    if (mesh.vertices.empty() || mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
        throw std::runtime_error("mesh '" + named.name + "' has no triangles");
    }
    const size_t count = mesh.vertices.size();
    // Checked before anything is added to the model; the narrowing to 16 bits below relies on it
    // too.
    for (const std::uint32_t index : mesh.indices) {
        if (index >= count) {
            throw std::runtime_error("mesh '" + named.name + "' has an index out of range");
        }
    }

    std::vector<float> positions, normals, uvs;
    std::vector<std::uint16_t> colors;
    positions.reserve(count * 3);
    normals.reserve(count * 3);
    uvs.reserve(count * 2);
    colors.reserve(count * 4);
    Bounds box = mesh.bounds();
    for (const MeshVertex& vertex : mesh.vertices) {
        positions.insert(positions.end(), {vertex.position.x, vertex.position.y, vertex.position.z});
        normals.insert(normals.end(), {vertex.normal.x, vertex.normal.y, vertex.normal.z});
        uvs.insert(uvs.end(), {vertex.uv.x, vertex.uv.y});
        for (int c = 0; c < 4; ++c) {
            colors.push_back(unorm16(vertex.color[c]));
        }
    }

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    // Short indices keep small meshes small; the importer reads either width.
    if (count <= std::numeric_limits<std::uint16_t>::max()) {
        // With at most 65535 vertices the largest index is 65534, so each fits and 65535, which
        // glTF reserves, is not used.
        std::vector<std::uint16_t> short_indices(mesh.indices.begin(), mesh.indices.end());
        const int view =
            add_view(model, short_indices.data(), short_indices.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        primitive.indices = add_accessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                         mesh.indices.size(), false);
    } else {
        const int view =
            add_view(model, mesh.indices.data(), mesh.indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        primitive.indices = add_accessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                         mesh.indices.size(), false);
    }
    const int position =
        add_accessor(model, add_view(model, positions.data(), positions.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, false);
    // glTF requires the bounds on the position accessor.
    model.accessors[static_cast<size_t>(position)].minValues = {box.min.x, box.min.y, box.min.z};
    model.accessors[static_cast<size_t>(position)].maxValues = {box.max.x, box.max.y, box.max.z};
    primitive.attributes["POSITION"] = position;
    primitive.attributes["NORMAL"] =
        add_accessor(model, add_view(model, normals.data(), normals.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, false);
    primitive.attributes["TEXCOORD_0"] =
        add_accessor(model, add_view(model, uvs.data(), uvs.size() * 4, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count, false);
    primitive.attributes["COLOR_0"] =
        add_accessor(model, add_view(model, colors.data(), colors.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, count, true);

    tinygltf::Mesh gltf_mesh;
    gltf_mesh.name = named.name;
    gltf_mesh.primitives.push_back(primitive);
    model.meshes.push_back(gltf_mesh);

    tinygltf::Node node;
    node.name = named.name;
    node.mesh = static_cast<int>(model.meshes.size() - 1);
    model.nodes.push_back(node);
    // A node must be listed in the scene to be part of it.
    model.scenes[0].nodes.push_back(static_cast<int>(model.nodes.size() - 1));
}

} // namespace

std::vector<uint8_t> glb_bytes(const std::vector<NamedMesh>& meshes)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "pixora-assetgen";
    // add_mesh writes to buffer 0 and scene 0, so both are made before the loop.
    model.buffers.emplace_back();
    model.scenes.emplace_back();
    model.defaultScene = 0;
    for (const NamedMesh& named : meshes) {
        add_mesh(model, named);
    }
    model.buffers[0].data.shrink_to_fit();

    tinygltf::TinyGLTF writer;
    std::ostringstream stream;
    // The flags ask for compact JSON and the binary container.
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) {
        throw std::runtime_error("tinygltf cannot encode the meshes");
    }
    const std::string bytes = stream.str();
    return {bytes.begin(), bytes.end()};
}
