// Imports the meshes of glTF binary files (GLB) into Resman: one merged,
// indexed triangle list of Vertex per glTF mesh, in the mesh's own space, stored
// under resource_id(path + "#" + mesh name). Geometry only. Main thread.
// A mesh whose data does not fit its buffers, or that lacks indices, "POSITION",
// "NORMAL" or "TEXCOORD_0", is refused with a message on stderr and not stored.
#pragma once

#include "resman/resman.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tinygltf {
class Model;
struct Mesh;
} // namespace tinygltf

namespace gltf_import {

// The id of the named mesh once stored; 0 when the file did not load, has no
// mesh of that name, or the mesh was refused.
size_t load_mesh(std::string_view path, std::string_view name, Resman& resman);
// Appends the id of every stored mesh of the file, in the file's mesh order.
void load_meshes(std::vector<size_t>& ids, std::string_view path, Resman& resman);

// The arrays one mesh becomes, before they are uploaded.
struct MeshArrays {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// Reads one mesh of a loaded model into arrays; nothing, after a message naming
// the file and the mesh, when the mesh is refused. GPU-free, for tests and tools.
std::optional<MeshArrays> read_mesh(const tinygltf::Model& model, const tinygltf::Mesh& mesh, std::string_view path);

} // namespace gltf_import
