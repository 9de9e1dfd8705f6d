// Encodes meshes as a glTF binary file in the one layout the demo's importer
// reads: per mesh one triangle-list primitive with its own tightly packed
// buffer views for indices, float POSITION, NORMAL and TEXCOORD_0 and
// normalised unsigned 16-bit COLOR_0, all in the file's one binary buffer, plus
// a node per mesh so that ordinary viewers show the file too. Called on the
// generator's one thread.
#pragma once

#include "models/mesh.h"

#include <cstdint>
#include <string>
#include <vector>

struct NamedMesh {
    std::string name;
    Mesh mesh;
};

// The file's bytes, the meshes in order. Throws std::runtime_error when a mesh
// is empty or has an index out of range.
std::vector<uint8_t> glb_bytes(const std::vector<NamedMesh>& meshes);
