/*
 * Carries models from disk to the GPU: both loaders go through import_file, which reads the bytes,
 * has read_glb turn them into meshes and hands each accepted one to Resman. The loaders differ in
 * the name filter they pass and in what they do with the ids that come back.
 */
#include "gltf/gltf_import.h"

#include "read_file.h"

#include <cstdio>
#include <string>

namespace gltf_import {

namespace {

// Reads the wanted meshes, reports every refusal and uploads the rest; the stored ids in file order.
std::vector<size_t> import_file(std::string_view path, Resman& resman,
                                const std::function<bool(std::string_view name)>& wanted)
{
    std::vector<size_t> ids;
    const std::optional<std::vector<unsigned char>> bytes = read_file_if_present(path);
    if (!bytes) {
        std::fprintf(stderr, "gltf_import: %.*s: cannot open the file\n", static_cast<int>(path.size()), path.data());
        return ids;
    }
    const GlbContents contents = read_glb(*bytes, path, wanted);
    // No early return is needed: a refused file comes with no meshes, so the loop below does
    // nothing.
    if (!contents.refusal.empty()) {
        std::fprintf(stderr, "gltf_import: %s\n", contents.refusal.c_str());
    }
    for (const ReadMesh& mesh : contents.meshes) {
        if (!mesh.arrays) {
            std::fprintf(stderr, "gltf_import: %s\n", mesh.refusal.c_str());
            continue;
        }
        // Two meshes of one name share an id; add_mesh keeps the first one's arrays and the id is
        // listed twice.
        ids.push_back(resman.add_mesh(mesh_id(path, mesh.name), mesh.arrays->vertices, mesh.arrays->indices));
    }
    return ids;
}

} // namespace

size_t mesh_id(std::string_view path, std::string_view name)
{
    std::string text(path);
    text += '#';
    text += name;
    return Resman::resource_id(text);
}

size_t load_mesh(std::string_view path, std::string_view name, Resman& resman)
{
    // If the first mesh of that name is refused, a later one that was accepted takes its place.
    const std::vector<size_t> ids =
        import_file(path, resman, [&](std::string_view mesh_name) { return mesh_name == name; });
    // Of several meshes sharing the name, the first one counts.
    return ids.empty() ? 0 : ids.front();
}

void load_meshes(std::vector<size_t>& ids, std::string_view path, Resman& resman)
{
    const std::vector<size_t> stored = import_file(path, resman, [](std::string_view) { return true; });
    ids.insert(ids.end(), stored.begin(), stored.end());
}

} // namespace gltf_import
