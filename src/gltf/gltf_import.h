// Imports the meshes of glTF binary files (GLB) into Resman: one merged,
// indexed triangle list of Vertex per glTF mesh, in the mesh's own space, stored
// under resource_id(path + "#" + mesh name). Geometry only. Main thread.
// The file is read and checked by glb_reader; a refused file or mesh is
// reported on stderr, naming the file (and the mesh), and nothing is uploaded.
#pragma once

#include "gltf/glb_reader.h"
#include "resman/resman.h"

#include <string_view>
#include <vector>

namespace gltf_import {

// The id a mesh of the file is stored under: resource_id of path, "#" and name.
size_t mesh_id(std::string_view path, std::string_view name);

// The id of the named mesh once stored; 0 when the file did not load, has no
// mesh of that name, or the mesh was refused.
size_t load_mesh(std::string_view path, std::string_view name, Resman& resman);
// Appends the id of every stored mesh of the file, in the file's mesh order.
void load_meshes(std::vector<size_t>& ids, std::string_view path, Resman& resman);

} // namespace gltf_import
