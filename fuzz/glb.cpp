// Fuzzes the GLB reader as the importer uses it, every mesh wanted. A mesh that
// is not refused must be a valid indexed triangle list over its own vertices.
#include "gltf/glb_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const gltf_import::GlbContents contents =
        gltf_import::read_glb({data, size}, "fuzz.glb", [](std::string_view) { return true; });
    for (const gltf_import::ReadMesh& mesh : contents.meshes) {
        if (!mesh.arrays) {
            continue;
        }
        const auto& [vertices, indices] = *mesh.arrays;
        if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) {
            std::abort();
        }
        for (const uint32_t index : indices) {
            if (index >= vertices.size()) {
                std::abort();
            }
        }
    }
    return 0;
}
