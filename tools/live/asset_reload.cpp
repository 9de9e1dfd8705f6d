/*
 * Puts an edited model or texture in the place of the one the resource manager holds under the
 * same id. A changed path enters through reload(), which sends it to the texture or the model
 * branch. Both branches do all their reading and decoding before they touch a stored record, so
 * every early return leaves the manager as it was. After the last check the old GPU objects are
 * released, their record is erased and the new data is added, in that order.
 */
#include "asset_reload.h"

#include "demo_content.h"
#include "engine/scene_pass.h"
#include "gltf/glb_reader.h"
#include "gltf/gltf_import.h"
#include "read_file.h"
#include "resman/png_decode.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <optional>

AssetReload::AssetReload(Resman& resman) : resman_(resman)
{
}

std::vector<std::string> AssetReload::files()
{
    std::vector<std::string> paths{demo_content::DEFAULT_TEXTURE, demo_content::TEXTURE_FILE,
                                   demo_content::GREETS_FILE};
    // A file may supply several meshes and so recur in the table. It is listed once, or a watch on
    // this list would report and reload it once per entry.
    for (const demo_content::MeshSource& source : demo_content::MESH_SOURCES) {
        if (std::find(paths.begin(), paths.end(), source.file) == paths.end()) {
            paths.emplace_back(source.file);
        }
    }
    return paths;
}

bool AssetReload::reload(const std::string& path)
{
    // Only the exact lower-case ending counts as a texture; any other path goes to the GLB reader.
    return path.ends_with(".png") ? reload_texture(path) : reload_model(path);
}

bool AssetReload::reload_model(const std::string& path)
{
    const auto bytes = read_file_if_present(path);
    if (!bytes) {
        SDL_Log("%s cannot be read; the last good model stays", path.c_str());
        return false;
    }
    // The filter lets every mesh through. One that came without arrays stops the reload only if
    // its name ends up in used.
    const gltf_import::GlbContents contents =
        gltf_import::read_glb(*bytes, path, [](std::string_view) { return true; });
    if (!contents.refusal.empty()) {
        SDL_Log("%s; the last good model stays", contents.refusal.c_str());
        return false;
    }
    // The meshes the demo draws from this file: the greetings are every mesh of theirs.
    std::vector<std::string> used;
    for (const demo_content::MeshSource& source : demo_content::MESH_SOURCES) {
        if (path == source.file) {
            used.emplace_back(source.mesh);
        }
    }
    if (path == demo_content::GREETS_FILE) {
        for (const gltf_import::ReadMesh& mesh : contents.meshes) {
            used.push_back(mesh.name);
        }
    }
    // All names are settled before anything is replaced, so a mesh missing halfway down the list
    // cannot leave a mix of old and new. The pointers lead into contents, which has to stay
    // unchanged until the last add_mesh below.
    std::vector<const gltf_import::ReadMesh*> accepted;
    for (const std::string& name : used) {
        const auto found = std::find_if(contents.meshes.begin(), contents.meshes.end(),
                                        [&](const gltf_import::ReadMesh& mesh) { return mesh.name == name; });
        if (found == contents.meshes.end() || !found->arrays) {
            SDL_Log("%s; the last good model stays",
                    found == contents.meshes.end() ? (path + " has no mesh named " + name).c_str()
                                                   : found->refusal.c_str());
            return false;
        }
        accepted.push_back(&*found);
    }
    for (const gltf_import::ReadMesh* mesh : accepted) {
        // Resman keeps the first record of an id, so the old one goes before the new one is stored.
        const size_t id = gltf_import::mesh_id(path, mesh->name);
        const auto old = resman_.meshes.find(id);
        if (old != resman_.meshes.end()) {
            // The handles live in the record, so they are released before it is erased; either may
            // be null.
            for (SDL_GPUBuffer* buffer : {old->second.vertex_buffer, old->second.index_buffer}) {
                if (buffer) {
                    SDL_ReleaseGPUBuffer(resman_.gfx.device, buffer);
                }
            }
            resman_.meshes.erase(old);
        }
        resman_.add_mesh(id, mesh->arrays->vertices, mesh->arrays->indices);
    }
    SDL_Log("Reloaded %s", path.c_str());
    return true;
}

bool AssetReload::reload_texture(const std::string& path)
{
    const auto bytes = read_file_if_present(path);
    if (!bytes) {
        SDL_Log("%s cannot be read; the last good texture stays", path.c_str());
        return false;
    }
    const DecodedPng decoded = decode_png(*bytes, path);
    if (!decoded.image) {
        SDL_Log("%s; the last good texture stays", decoded.refusal.c_str());
        return false;
    }
    // The id follows from the path, so the new image takes over the old one's id.
    const size_t id = Resman::resource_id(path);
    const auto old = resman_.textures.find(id);
    if (old != resman_.textures.end()) {
        SDL_ReleaseGPUTexture(resman_.gfx.device, old->second.texture);
        resman_.textures.erase(old);
    }
    resman_.add_texture(id, *decoded.image);
    SDL_Log("Reloaded %s", path.c_str());
    return true;
}
