// Writes meshes to a glTF binary file in the one layout the demo's importer
// reads: per mesh one triangle-list primitive with its own tightly packed
// buffer views for indices, float POSITION, NORMAL and TEXCOORD_0 and
// normalised unsigned 16-bit COLOR_0, all in the file's one binary buffer, plus
// a node per mesh so that ordinary viewers show the file too. Called on the
// generator's one thread.
#pragma once

#include "models/mesh.h"

#include <filesystem>
#include <string>
#include <vector>

struct NamedMesh {
    std::string name;
    Mesh mesh;
};

// Writes the meshes, in order, to `path`. Throws std::runtime_error when a mesh
// is empty or has an index out of range, or when the file cannot be written.
void write_glb(const std::filesystem::path& path, const std::vector<NamedMesh>& meshes);
