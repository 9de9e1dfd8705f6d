// Turns the bytes of a glTF binary file (GLB) into one merged, indexed
// triangle list of Vertex per glTF mesh, or into refusals that name the file
// and the mesh. Pure: no GPU, no file system (tinygltf never opens a file or
// decodes an image here), so the fuzz targets and unit tests call it as the
// importer does. Holds no state; any thread, one call at a time per model.
#pragma once

#include "vertex.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tinygltf {
class Model;
struct Mesh;
} // namespace tinygltf

namespace gltf_import {

// The arrays one mesh becomes, before they are uploaded.
struct MeshArrays {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// One wanted mesh of a file: its arrays, or the refusal message (naming file and mesh).
struct ReadMesh {
    std::string name;
    std::optional<MeshArrays> arrays;
    std::string refusal;
};

// The wanted meshes of a file in file order; when the file itself is refused,
// no meshes and the message (naming the file, with tinygltf's own text) in refusal.
struct GlbContents {
    std::vector<ReadMesh> meshes;
    std::string refusal;
};

// Why the GLB container is unsafe to hand to tinygltf (bad magic or version, a
// total length other than the byte count, a chunk reaching past the end), or nullptr.
const char* glb_layout_problem(std::span<const unsigned char> bytes);

// Reads every mesh whose name wanted accepts. Buffers must live in the file's
// own BIN chunk (or a data URI inside it): nothing outside the file is read.
GlbContents read_glb(std::span<const unsigned char> bytes, std::string_view path,
                     const std::function<bool(std::string_view name)>& wanted);

// Reads one mesh of a loaded model into arrays; nothing, after a message on
// stderr naming the file and the mesh, when the mesh is refused.
std::optional<MeshArrays> read_mesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, std::string_view path);

} // namespace gltf_import
