#include "gltf/gltf_import.h"

#include "check.h"

#include <tiny_gltf.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace gltf_import {

namespace {

using mesh_id_fn = std::function<size_t(std::string_view name)>;

const std::string POSITION = "POSITION";
const std::string NORMAL = "NORMAL";
const std::string COLOR_0 = "COLOR_0";
const std::string TEXCOORD_0 = "TEXCOORD_0";

size_t mesh_id(std::string_view path, std::string_view name)
{
    std::string text(path);
    text += '#';
    text += name;
    return Resman::resource_id(text);
}

// Why an accessor cannot be read safely, or nullptr when it can.
const char* accessor_problem(const tinygltf::Model& model, int accessor_index)
{
    if (accessor_index < 0 || static_cast<size_t>(accessor_index) >= model.accessors.size()) {
        return "an accessor index that does not exist";
    }
    const tinygltf::Accessor& accessor = model.accessors[accessor_index];
    if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        return "a buffer view index that does not exist";
    }
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
        return "a buffer index that does not exist";
    }
    const size_t buffer_size = model.buffers[view.buffer].data.size();
    if (view.byteOffset > buffer_size || view.byteLength > buffer_size - view.byteOffset) {
        return "a buffer view that runs past its buffer";
    }
    const int stride = accessor.ByteStride(view);
    if (stride <= 0 || accessor.count == 0) {
        return nullptr; // the stride rule reports an invalid stride; an empty accessor reads nothing
    }
    // Every element reads `stride` bytes, the last one included.
    const size_t count = accessor.count;
    if (accessor.byteOffset > view.byteLength ||
        count > (view.byteLength - accessor.byteOffset) / static_cast<size_t>(stride)) {
        return "an accessor that runs past its buffer view";
    }
    return nullptr;
}

// Calls fn(i, element) for every element, each copied as stored into a zeroed T.
template <typename T, typename Fn>
void read_accessor(const tinygltf::Model& model, int accessor_index, Fn&& fn)
{
    const tinygltf::Accessor& accessor = model.accessors[accessor_index];
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    const tinygltf::Buffer& buffer = model.buffers[view.buffer];
    const size_t accessor_stride = static_cast<size_t>(accessor.ByteStride(view));
    PIXORA_CHECK(accessor_stride <= sizeof(T));
    const unsigned char* base = buffer.data.data() + view.byteOffset + accessor.byteOffset;
    for (size_t i = 0; i < accessor.count; ++i) {
        T element;
        std::memset(&element, 0, sizeof(T));
        std::memcpy(&element, base + accessor_stride * i, accessor_stride);
        fn(i, element);
    }
}

struct U16x4 {
    uint16_t c[4];
};

int attribute(const tinygltf::Primitive& primitive, const std::string& name)
{
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
}

// Checks everything a primitive's reads rely on; the reason it is refused, or nullptr.
const char* primitive_problem(const tinygltf::Model& model, const tinygltf::Primitive& primitive)
{
    if (primitive.indices < 0) {
        return "a primitive without indices";
    }
    for (const std::string* name : {&POSITION, &NORMAL, &TEXCOORD_0}) {
        if (attribute(primitive, *name) < 0) {
            return name == &POSITION ? "a primitive without POSITION"
                : name == &NORMAL    ? "a primitive without NORMAL"
                                     : "a primitive without TEXCOORD_0";
        }
    }
    for (const int accessor : {primitive.indices, attribute(primitive, POSITION), attribute(primitive, NORMAL),
                               attribute(primitive, TEXCOORD_0), attribute(primitive, COLOR_0)}) {
        if (accessor == -1) {
            continue; // only the optional COLOR_0 can be absent here
        }
        if (const char* problem = accessor_problem(model, accessor)) {
            return problem;
        }
    }
    const size_t vertex_count = model.accessors[attribute(primitive, POSITION)].count;
    for (const std::string* name : {&NORMAL, &TEXCOORD_0, &COLOR_0}) {
        const int accessor = attribute(primitive, *name);
        if (accessor >= 0 && model.accessors[accessor].count < vertex_count) {
            return "an attribute with fewer elements than POSITION";
        }
    }
    return nullptr;
}

void refuse(std::string_view path, const tinygltf::Mesh& mesh, const char* reason)
{
    std::fprintf(stderr, "gltf_import: %.*s: mesh \"%s\" refused: %s\n", static_cast<int>(path.size()), path.data(),
                 mesh.name.c_str(), reason);
}

size_t import_mesh(Resman& resman, size_t id, const tinygltf::Model& model, const tinygltf::Mesh& mesh,
                   std::string_view path)
{
    std::optional<MeshArrays> arrays = read_mesh(model, mesh, path);
    if (!arrays) {
        return 0;
    }
    return resman.add_mesh(id, arrays->vertices, arrays->indices);
}

bool import_file(std::string_view path, Resman& resman, const mesh_id_fn& fn)
{
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error;
    std::string warning;
    if (!loader.LoadBinaryFromFile(&model, &error, &warning, std::string(path), tinygltf::REQUIRE_VERSION)) {
        return false;
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        const size_t id = fn(mesh.name);
        if (id != 0) {
            import_mesh(resman, id, model, mesh, path);
        }
    }
    return true;
}

} // namespace

std::optional<MeshArrays> read_mesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, std::string_view path)
{
    if (mesh.primitives.empty()) {
        refuse(path, mesh, "a mesh without primitives");
        return std::nullopt;
    }
    size_t total_indices = 0;
    size_t total_vertices = 0;
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
        if (const char* problem = primitive_problem(model, primitive)) {
            refuse(path, mesh, problem);
            return std::nullopt;
        }
        total_indices += model.accessors[primitive.indices].count;
        total_vertices += model.accessors[attribute(primitive, POSITION)].count;
    }
    if (total_vertices == 0 || total_indices == 0) {
        refuse(path, mesh, "a mesh without vertices or indices");
        return std::nullopt;
    }

    MeshArrays arrays;
    arrays.vertices.resize(total_vertices);
    arrays.indices.resize(total_indices);
    size_t vertex_base = 0;
    size_t index_base = 0;
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
        const size_t vertex_count = model.accessors[attribute(primitive, POSITION)].count;
        bool index_out_of_range = false;
        read_accessor<uint32_t>(model, primitive.indices, [&](size_t i, uint32_t index) {
            index_out_of_range |= index >= vertex_count;
            arrays.indices[index_base + i] = static_cast<uint32_t>(index + vertex_base);
        });
        if (index_out_of_range) {
            refuse(path, mesh, "an index at or beyond its primitive's vertex count");
            return std::nullopt;
        }
        // Attributes are read up to the vertex count; longer attribute accessors add nothing.
        const auto vertex = [&](size_t i) -> Vertex* {
            return i < vertex_count ? &arrays.vertices[vertex_base + i] : nullptr;
        };
        read_accessor<glm::vec3>(model, attribute(primitive, POSITION),
                                 [&](size_t i, const glm::vec3& v) { vertex(i)->position = v; });
        read_accessor<glm::vec3>(model, attribute(primitive, NORMAL), [&](size_t i, const glm::vec3& v) {
            if (Vertex* target = vertex(i))
                target->normal = v;
        });
        if (const int colors = attribute(primitive, COLOR_0); colors >= 0) {
            read_accessor<U16x4>(model, colors, [&](size_t i, const U16x4& c) {
                if (Vertex* target = vertex(i)) {
                    target->color = glm::vec3(c.c[0] / 65535.0f, c.c[1] / 65535.0f, c.c[2] / 65535.0f);
                }
            });
        }
        read_accessor<glm::vec2>(model, attribute(primitive, TEXCOORD_0), [&](size_t i, const glm::vec2& v) {
            if (Vertex* target = vertex(i))
                target->uv = v;
        });
        index_base += model.accessors[primitive.indices].count;
        vertex_base += vertex_count;
    }
    return arrays;
}

size_t load_mesh(std::string_view path, std::string_view name, Resman& resman)
{
    size_t result = 0;
    import_file(path, resman, [&](std::string_view mesh_name) -> size_t {
        if (mesh_name != name) {
            return 0;
        }
        result = mesh_id(path, mesh_name);
        return result;
    });
    // A refused mesh leaves nothing stored under its id.
    return resman.meshes.contains(result) ? result : 0;
}

void load_meshes(std::vector<size_t>& ids, std::string_view path, Resman& resman)
{
    std::vector<size_t> found;
    import_file(path, resman, [&](std::string_view mesh_name) -> size_t {
        found.push_back(mesh_id(path, mesh_name));
        return found.back();
    });
    for (const size_t id : found) {
        if (resman.meshes.contains(id)) {
            ids.push_back(id);
        }
    }
}

} // namespace gltf_import
