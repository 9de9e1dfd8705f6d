// The resource manager: owns every texture, sound, mesh and sampler of the program
// under 64-bit ids (FNV-1a of a name). Assets are loaded once at start-up and
// never unloaded; callers keep ids, never GPU handles. Each upload is a command
// buffer of its own, submitted at once and never waited for. Main thread only.
#pragma once

#include "base/fnv1a.h"
#include "gfx/gfx.h"
#include "resman/gpu_records.h"
#include "resman/png_decode.h"
#include "vertex.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class Resman {
public:
    explicit Resman(Gfx& gfx);

    Gfx& gfx;
    std::unordered_map<size_t, GpuTexture> textures;
    std::unordered_map<uint64_t, SDL_GPUSampler*> samplers;
    std::unordered_map<size_t, AudioClip> audios;
    std::unordered_map<size_t, GpuMesh> meshes;

    // 64-bit FNV-1a of the name's bytes.
    static constexpr size_t resource_id(std::string_view name) { return fnv1a_64(name); }

    // Paths are followed by a NUL in memory: they reach C interfaces as they are.
    size_t load_texture(std::string_view path);
    // Uploads decoded pixels under the id; an id already held is kept as it is.
    size_t add_texture(size_t id, const RgbaImage& image);
    size_t load_audio(std::string_view path);
    size_t add_mesh(size_t id, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);
    size_t add_mesh(size_t id, BufferData vertices);
    SDL_GPUSampler* get_sampler(uint64_t key);

    // An absent id is a programming error that stops the program.
    GpuTexture& get_texture(size_t id);
    AudioClip& get_audio(size_t id);
    GpuMesh& get_mesh(size_t id);
};
