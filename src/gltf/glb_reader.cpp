/*
 * Turns the bytes of a GLB file into vertex and index arrays, one set for each wanted mesh.
 * read_glb checks the chunk layout, loads the model through tinygltf with file access closed off,
 * then passes each mesh to mesh_arrays. That function has primitive_problem vet every primitive
 * before read_accessor copies anything, because the copying does no bounds checks of its own.
 * Reasons for refusal travel up as string literals and become text at the top: a file's in
 * contents.refusal, a mesh's in its own entry. read_mesh offers the last stage alone for a model
 * already loaded.
 */
#include "gltf/glb_reader.h"

#include "base/byte_order.h"
#include "base/check.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

namespace gltf_import {

namespace {

// primitive_problem compares the addresses of these strings to choose its message, so it has to be
// handed these very objects, not equal copies.
const std::string POSITION = "POSITION";
const std::string NORMAL = "NORMAL";
const std::string COLOR_0 = "COLOR_0";
const std::string TEXCOORD_0 = "TEXCOORD_0";

// The letters g, l, T, F in file order are 67 6C 54 46; read as a little-endian word they give
// this value.
constexpr uint32_t GLB_MAGIC = 0x46546C67; // "glTF"
constexpr uint32_t GLB_VERSION = 2;
constexpr uint32_t CHUNK_JSON = 0x4E4F534A;
constexpr size_t GLB_HEADER_SIZE = 12;
constexpr size_t CHUNK_HEADER_SIZE = 8;

using byte_order::read_le32;

// The importer needs geometry only: images are never decoded, so a broken one cannot hurt.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    // True tells tinygltf that the image is dealt with; false would fail the whole load.
    return true;
}

// tinygltf reaches files only through these: every path "exists" so that the
// read is attempted and refused with a message saying why.
bool any_file_exists(const std::string&, void*)
{
    return true;
}

std::string path_as_given(const std::string& path, void*)
{
    // Nothing such as a home directory or a variable is expanded, so refuse_read names the path
    // just as tinygltf asked for it.
    return path;
}

bool refuse_read(std::vector<unsigned char>*, std::string* error, const std::string& path, void*)
{
    // The error pointer may be null. The output vector is never touched, which lets the file-size
    // callback below pass null for it.
    if (error) {
        *error = "refused to read '" + path + "': buffers must be inside the GLB file";
    }
    return false;
}

bool refuse_write(std::string* error, const std::string& path, const std::vector<unsigned char>&, void*)
{
    if (error) {
        *error = "refused to write '" + path + "'";
    }
    return false;
}

// Hands tinygltf the callbacks above. Set by name, because releases add
// callbacks (2.9 has a file-size one) and refuse a set with one missing,
// which would leave tinygltf's own file access in place. A template, so that
// what one release lacks is never looked at.
template <typename Loader, typename Files = tinygltf::FsCallbacks>
bool confine_file_access(Loader& loader, std::string& error)
{
    Files files{};
    files.FileExists = any_file_exists;
    files.ExpandFilePath = path_as_given;
    files.ReadWholeFile = refuse_read;
    files.WriteWholeFile = refuse_write;
    if constexpr (requires { files.GetFileSizeInBytes; }) {
        // Fails with the same message as a read, so a release that asks for the size first still
        // reports why the file was refused.
        files.GetFileSizeInBytes = [](size_t*, std::string* why, const std::string& path, void*) {
            return refuse_read(nullptr, why, path, nullptr);
        };
    }
    files.user_data = nullptr;
    // Some releases return bool and take an error string, others return void. The void form cannot
    // report a refusal, so it counts as success.
    if constexpr (std::is_same_v<decltype(loader.SetFsCallbacks(files)), bool>) {
        return loader.SetFsCallbacks(files, &error);
    } else {
        loader.SetFsCallbacks(files);
        return true;
    }
}

size_t element_size(const tinygltf::Accessor& accessor)
{
    const int component = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
    const int count = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
    // A float vec3 gives 4 * 3 = 12. tinygltf answers -1 for a type it does not know, which
    // becomes 0 here, and accessor_problem refuses that before it divides by the size.
    return component > 0 && count > 0 ? static_cast<size_t>(component * count) : 0;
}

// Why an accessor cannot be read safely as tightly packed elements, or nullptr when it can.
const char* accessor_problem(const tinygltf::Model& model, int accessor_index)
{
    // The checks follow the chain from accessor to view to buffer, each index proven before it is
    // used to reach the next.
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
    // Written as a subtraction because offset plus length could wrap around. In a buffer of 100
    // bytes, offset 90 leaves 10, so a view of 20 is refused.
    if (view.byteOffset > buffer_size || view.byteLength > buffer_size - view.byteOffset) {
        return "a buffer view that runs past its buffer";
    }
    const size_t size = element_size(accessor);
    if (size == 0) {
        return "an accessor of unknown component or element type";
    }
    // Elements are copied one after another; interleaved or padded data would need a stride.
    if (view.byteStride != 0 && static_cast<size_t>(view.byteStride) != size) {
        return "interleaved or padded data (a byteStride other than the element size)";
    }
    // Counted in whole elements, again without a sum or product that could overflow: a view of 48
    // bytes with offset 12 has room for (48 - 12) / 12 = 3 vec3 floats, and a count of 4 is
    // refused.
    if (accessor.byteOffset > view.byteLength || accessor.count > (view.byteLength - accessor.byteOffset) / size) {
        return "an accessor that runs past its buffer view";
    }
    return nullptr;
}

// Calls fn(i, element) for every element, each copied as stored into a zeroed T.
template <typename T, typename Fn>
void read_accessor(const tinygltf::Model& model, int accessor_index, Fn&& fn)
{
    // Indexes without checking, so accessor_problem must have passed this accessor first;
    // primitive_problem sees to that for every one mesh_arrays reads.
    const tinygltf::Accessor& accessor = model.accessors[accessor_index];
    const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
    const tinygltf::Buffer& buffer = model.buffers[view.buffer];
    const size_t accessor_stride = static_cast<size_t>(accessor.ByteStride(view));
    // The copy below writes a full stride into one T, so a wider element would run over its end.
    PIXORA_CHECK(accessor_stride <= sizeof(T));
    const unsigned char* base = buffer.data.data() + view.byteOffset + accessor.byteOffset;
    for (size_t i = 0; i < accessor.count; ++i) {
        T element;
        // Zeroing is what widens short indices: an unsigned short 258 is stored as 02 01, and with
        // two zero bytes after it reads as 258 in a uint32_t on a little-endian machine.
        std::memset(&element, 0, sizeof(T));
        std::memcpy(&element, base + accessor_stride * i, accessor_stride);
        fn(i, element);
    }
}

// Room for the widest colour glTF allows: four floats.
struct ColorBytes {
    unsigned char bytes[16];
};

// The red, green and blue of a COLOR_0 element, as floats in 0 … 1.
glm::vec3 color_of(const ColorBytes& c, int component_type)
{
    glm::vec3 color;
    // Three components whatever the element holds, so the alpha of a vec4 is dropped.
    for (int k = 0; k < 3; ++k) {
        switch (component_type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            std::memcpy(&color[k], c.bytes + 4 * k, 4);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t value;
            std::memcpy(&value, c.bytes + 2 * k, 2);
            // Normalised integers: 65535 becomes 1.0 here, and an unsigned byte of 51 becomes 0.2
            // below.
            color[k] = value / 65535.0f;
            break;
        }
        // Safe as a default only because primitive_problem admits no component type beyond these
        // three.
        default: // unsigned byte
            color[k] = c.bytes[k] / 255.0f;
        }
    }
    return color;
}

int attribute(const tinygltf::Primitive& primitive, const std::string& name)
{
    const auto found = primitive.attributes.find(name);
    // -1 stands for an absent attribute. A present one returns the index as the file gave it,
    // still unchecked.
    return found == primitive.attributes.end() ? -1 : found->second;
}

bool has_form(const tinygltf::Accessor& accessor, std::initializer_list<int> component_types,
              std::initializer_list<int> types)
{
    return std::find(component_types.begin(), component_types.end(), accessor.componentType) != component_types.end() &&
        std::find(types.begin(), types.end(), accessor.type) != types.end();
}

// Checks everything a primitive's reads rely on; the reason it is refused, or nullptr.
const char* primitive_problem(const tinygltf::Model& model, const tinygltf::Primitive& primitive)
{
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
        return "a primitive that is not a triangle list";
    }
    if (primitive.indices < 0) {
        return "a primitive without indices";
    }
    // Required names are settled before the loop below, which passes over -1 and would otherwise
    // let a missing POSITION through.
    for (const std::string* name : {&POSITION, &NORMAL, &TEXCOORD_0}) {
        if (attribute(primitive, *name) < 0) {
            return name == &POSITION ? "a primitive without POSITION"
                : name == &NORMAL    ? "a primitive without NORMAL"
                                     : "a primitive without TEXCOORD_0";
        }
    }
    for (const int accessor : {primitive.indices, attribute(primitive, POSITION), attribute(primitive, NORMAL),
                               attribute(primitive, TEXCOORD_0), attribute(primitive, COLOR_0)}) {
        // Only -1 itself is skipped; any other negative index goes to accessor_problem and is
        // refused there.
        if (accessor == -1) {
            continue; // only the optional COLOR_0 can be absent here
        }
        if (const char* problem = accessor_problem(model, accessor)) {
            return problem;
        }
    }
    using namespace tinygltf;
    // Direct indexing is allowed from here on, since the loop above has proven every accessor that
    // is present.
    const Accessor& indices = model.accessors[primitive.indices];
    if (!has_form(indices,
                  {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                  {TINYGLTF_TYPE_SCALAR})) {
        return "indices that are not unsigned integers";
    }
    // Seven indices would leave a triangle with one corner. Zero passes here, and mesh_arrays
    // judges emptiness over the whole mesh.
    if (indices.count % 3 != 0) {
        return "an index count that is not a multiple of 3";
    }
    if (!has_form(model.accessors[attribute(primitive, POSITION)], {TINYGLTF_COMPONENT_TYPE_FLOAT},
                  {TINYGLTF_TYPE_VEC3})) {
        return "POSITION that is not float vec3";
    }
    if (!has_form(model.accessors[attribute(primitive, NORMAL)], {TINYGLTF_COMPONENT_TYPE_FLOAT},
                  {TINYGLTF_TYPE_VEC3})) {
        return "NORMAL that is not float vec3";
    }
    if (!has_form(model.accessors[attribute(primitive, TEXCOORD_0)], {TINYGLTF_COMPONENT_TYPE_FLOAT},
                  {TINYGLTF_TYPE_VEC2})) {
        return "TEXCOORD_0 that is not float vec2";
    }
    if (const int colors = attribute(primitive, COLOR_0); colors >= 0 &&
        !has_form(model.accessors[colors],
                  {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                   TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE},
                  {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4})) {
        return "COLOR_0 that is not a vec3 or vec4 of float, unsigned short or unsigned byte";
    }
    const size_t vertex_count = model.accessors[attribute(primitive, POSITION)].count;
    // Fewer elements would leave some vertices without data. More are accepted, and mesh_arrays
    // drops the surplus.
    for (const std::string* name : {&NORMAL, &TEXCOORD_0, &COLOR_0}) {
        const int accessor = attribute(primitive, *name);
        if (accessor >= 0 && model.accessors[accessor].count < vertex_count) {
            return "an attribute with fewer elements than POSITION";
        }
    }
    return nullptr;
}

// The mesh's arrays, or nothing with the reason set.
std::optional<MeshArrays> mesh_arrays(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const char** reason)
{
    if (mesh.primitives.empty()) {
        *reason = "a mesh without primitives";
        return std::nullopt;
    }
    size_t total_indices = 0;
    size_t total_vertices = 0;
    // A first pass over all primitives, so that sizes are summed only from checked accessors and
    // one bad primitive refuses the whole mesh before anything is allocated.
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
        if (const char* problem = primitive_problem(model, primitive)) {
            *reason = problem;
            return std::nullopt;
        }
        total_indices += model.accessors[primitive.indices].count;
        total_vertices += model.accessors[attribute(primitive, POSITION)].count;
    }
    if (total_vertices == 0 || total_indices == 0) {
        *reason = "a mesh without vertices or indices";
        return std::nullopt;
    }
    // Uploads describe arrays in 32-bit byte counts.
    if (total_vertices > UINT32_MAX / sizeof(Vertex) || total_indices > UINT32_MAX / sizeof(uint32_t)) {
        *reason = "a mesh too large to upload";
        return std::nullopt;
    }

    MeshArrays arrays;
    // Sized once up front, so the writes below land in place. A primitive without COLOR_0 leaves
    // the colour of its vertices as this call made it.
    arrays.vertices.resize(total_vertices);
    arrays.indices.resize(total_indices);
    size_t vertex_base = 0;
    size_t index_base = 0;
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
        const size_t vertex_count = model.accessors[attribute(primitive, POSITION)].count;
        bool index_out_of_range = false;
        read_accessor<uint32_t>(model, primitive.indices, [&](size_t i, uint32_t index) {
            // Compared with the primitive's own count before rebasing; afterwards a bad index
            // could land on a vertex of another primitive and look valid.
            index_out_of_range |= index >= vertex_count;
            // Primitives share one vertex array, so indices shift by the vertices already placed:
            // after a primitive of 4 vertices, index 2 of the next becomes 6. The upload limit
            // above keeps the sum within 32 bits.
            arrays.indices[index_base + i] = static_cast<uint32_t>(index + vertex_base);
        });
        // The callback cannot stop read_accessor, so the flag is tested once all indices are in,
        // before any attribute is copied.
        if (index_out_of_range) {
            *reason = "an index at or beyond its primitive's vertex count";
            return std::nullopt;
        }
        // Attributes are read up to the vertex count; longer attribute accessors add nothing.
        const auto vertex = [&](size_t i) -> Vertex* {
            return i < vertex_count ? &arrays.vertices[vertex_base + i] : nullptr;
        };
        // No null test is needed here, because vertex_count is the count of this very accessor.
        // The other attributes may be longer and do need it.
        read_accessor<glm::vec3>(model, attribute(primitive, POSITION),
                                 [&](size_t i, const glm::vec3& v) { vertex(i)->position = v; });
        read_accessor<glm::vec3>(model, attribute(primitive, NORMAL), [&](size_t i, const glm::vec3& v) {
            if (Vertex* target = vertex(i))
                target->normal = v;
        });
        if (const int colors = attribute(primitive, COLOR_0); colors >= 0) {
            const int component_type = model.accessors[colors].componentType;
            read_accessor<ColorBytes>(model, colors, [&](size_t i, const ColorBytes& c) {
                if (Vertex* target = vertex(i)) {
                    target->color = color_of(c, component_type);
                }
            });
        }
        read_accessor<glm::vec2>(model, attribute(primitive, TEXCOORD_0), [&](size_t i, const glm::vec2& v) {
            if (Vertex* target = vertex(i))
                target->uv = v;
        });
        // Both bases move only after the last read, since the callbacks above use them by
        // reference.
        index_base += model.accessors[primitive.indices].count;
        vertex_base += vertex_count;
    }
    return arrays;
}

std::string refusal_text(std::string_view path, const std::string& mesh_name, const char* reason)
{
    return std::string(path) + ": mesh \"" + mesh_name + "\" refused: " + reason;
}

} // namespace

const char* glb_layout_problem(std::span<const unsigned char> bytes)
{
    // Runs before tinygltf sees the bytes. The reads of the three header words below depend on
    // these 12 bytes being there.
    if (bytes.size() < GLB_HEADER_SIZE) {
        return "shorter than a GLB header";
    }
    if (read_le32(bytes.data()) != GLB_MAGIC) {
        return "not a GLB file (no glTF magic)";
    }
    if (read_le32(bytes.data() + 4) != GLB_VERSION) {
        return "a GLB version other than 2";
    }
    // Equality rules out both a truncated file and trailing bytes. It also proves that the size
    // fits in 32 bits, which the cast in read_glb relies on.
    if (read_le32(bytes.data() + 8) != bytes.size()) {
        return "a GLB length other than the file size";
    }
    size_t offset = GLB_HEADER_SIZE;
    // A chunk header is its length followed by its type, so the first type sits at byte 12 + 4 =
    // 16.
    if (bytes.size() - offset < CHUNK_HEADER_SIZE || read_le32(bytes.data() + offset + 4) != CHUNK_JSON) {
        return "no JSON chunk first";
    }
    while (offset < bytes.size()) {
        if (bytes.size() - offset < CHUNK_HEADER_SIZE) {
            return "a chunk header cut off by the end of the file";
        }
        const size_t length = read_le32(bytes.data() + offset);
        // Both subtractions stay at or above zero thanks to the check before. In a file of 60
        // bytes the chunk at 12 may hold 60 - 12 - 8 = 40 bytes; 41 is refused.
        if (length > bytes.size() - offset - CHUNK_HEADER_SIZE) {
            return "a chunk that runs past the end of the file";
        }
        // Moves by at least 8, so an empty chunk cannot stall the loop, and never past the end, so
        // the loop stops exactly at the file's size.
        offset += CHUNK_HEADER_SIZE + length;
    }
    return nullptr;
}

GlbContents read_glb(std::span<const unsigned char> bytes, std::string_view path,
                     const std::function<bool(std::string_view name)>& wanted)
{
    GlbContents contents;
    const std::string where = std::string(path) + ": cannot load: ";
    // A refusal of the file as a whole returns with no meshes; problems of a single mesh are
    // recorded in its entry further down and leave the others readable.
    if (const char* problem = glb_layout_problem(bytes)) {
        contents.refusal = where + problem;
        return contents;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skip_image, nullptr);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    // Must succeed before the load: with tinygltf's own callbacks in place, a buffer URI in the
    // file could open other files.
    if (!confine_file_access(loader, error)) {
        contents.refusal = where + "cannot keep tinygltf from reading other files: " + error;
        return contents;
    }
    bool loaded = false;
    try {
        loaded = loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                             static_cast<unsigned>(bytes.size()), "", tinygltf::REQUIRE_VERSION);
    } catch (const std::exception& thrown) {
        // Some broken files (a buffer of no bytes) make tinygltf throw rather than say why.
        error = std::string("tinygltf stopped on it: ") + thrown.what();
    }
    if (!loaded) {
        contents.refusal = where + (error.empty() ? "tinygltf gave no reason" : error);
        if (!warning.empty()) {
            contents.refusal += " (warnings: " + warning + ")";
        }
        // tinygltf ends its messages with newlines, which would break the single line a caller
        // prints.
        while (!contents.refusal.empty() && contents.refusal.back() == '\n') {
            contents.refusal.pop_back();
        }
        return contents;
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        // Unwanted meshes are passed over unread, so their faults go unreported and they get no
        // entry.
        if (!wanted(mesh.name)) {
            continue;
        }
        ReadMesh& read = contents.meshes.emplace_back();
        read.name = mesh.name;
        const char* reason = nullptr;
        read.arrays = mesh_arrays(model, mesh, &reason);
        // mesh_arrays sets the reason on every path that returns nothing, so it is not null here.
        if (!read.arrays) {
            read.refusal = refusal_text(path, mesh.name, reason);
        }
    }
    return contents;
}

std::optional<MeshArrays> read_mesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, std::string_view path)
{
    const char* reason = nullptr;
    std::optional<MeshArrays> arrays = mesh_arrays(model, mesh, &reason);
    if (!arrays) {
        // There is no contents object to carry the refusal here, so it goes to stderr and the
        // caller sees only an empty result.
        std::fprintf(stderr, "gltf_import: %s\n", refusal_text(path, mesh.name, reason).c_str());
    }
    return arrays;
}

} // namespace gltf_import
