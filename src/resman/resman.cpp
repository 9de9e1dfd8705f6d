/*
 * Keeps textures, sounds, meshes and samplers in maps and fills them from files or from memory.
 * Loading or adding gives an id, which the matching get function later turns into the record. The
 * first record stored under an id stays: each load or add looks for it before doing any work, so a
 * repeat costs no second upload. Each upload records a copy pass in a command buffer of its own
 * and submits it before returning.
 */
#include "resman/resman.h"

#include "base/check.h"
#include "gfx/shader_maker.h"
#include "read_file.h"
#include "resman/png_decode.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace {

// Magenta and black squares: plainly not the intended picture.
RgbaImage placeholder_image()
{
    // Rows are magenta, black and then black, magenta: 2 x 2 pixels of 4 bytes make the 16 values
    // that add_texture copies.
    RgbaImage image{2, 2, {}};
    image.pixels = {255, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255, 255};
    return image;
}

} // namespace

Resman::Resman(Gfx& gfx_) : gfx(gfx_)
{
}

size_t Resman::load_texture(std::string_view path)
{
    const size_t id = resource_id(path);
    // The map keeps the first record anyway; a second load need not decode and upload again.
    if (textures.contains(id)) {
        return id;
    }
    // A file that cannot be opened throws here and ends the load; only one that opens but is
    // refused by the decoder gets the placeholder.
    const std::vector<char> file = read_file(path);
    DecodedPng decoded = decode_png(std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size()), path);
    if (!decoded.image) {
        // A broken picture should not end the show: the demo goes on with a
        // placeholder that stands out, as it goes on without a refused mesh.
        std::fprintf(stderr, "resman: %s; drawing a placeholder instead\n", decoded.refusal.c_str());
        // Stored under the path's own id, so later loads of this path return the placeholder
        // without trying the file again.
        decoded.image = placeholder_image();
    }
    return add_texture(id, *decoded.image);
}

size_t Resman::add_texture(size_t id, const RgbaImage& image)
{
    // Tested here too for callers that bring their own image. Without it a second texture would be
    // created, then not stored by try_emplace, and its handle would be lost.
    if (textures.contains(id)) {
        return id;
    }
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = static_cast<Uint32>(image.width);
    info.height = static_cast<Uint32>(image.height);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    info.props = 0;
    SDL_GPUTexture* texture = SDL_CreateGPUTexture(gfx.device, &info);
    PIXORA_CHECK(texture);

    // The memcpy below reads this many bytes, so image.pixels must hold them: 256 x 128 pixels
    // take 131,072. The largest decoded picture, 8192 x 8192, needs 268,435,456, which fits in
    // Uint32.
    const Uint32 byte_count = info.width * info.height * 4;
    const SDL_GPUTransferBufferCreateInfo transfer_info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, byte_count, 0};
    SDL_GPUTransferBuffer* buf_transfer = SDL_CreateGPUTransferBuffer(gfx.device, &transfer_info);
    PIXORA_CHECK(buf_transfer);
    void* mapped = SDL_MapGPUTransferBuffer(gfx.device, buf_transfer, false);
    PIXORA_CHECK(mapped);
    std::memcpy(mapped, image.pixels.data(), byte_count);
    SDL_UnmapGPUTransferBuffer(gfx.device, buf_transfer);

    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = buf_transfer;
    source.offset = 0;
    // Rows are packed without padding, so the row pitch is the width itself.
    source.pixels_per_row = info.width;
    source.rows_per_layer = info.height;
    SDL_GPUTextureRegion destination{};
    destination.texture = texture;
    destination.w = info.width;
    destination.h = info.height;
    destination.d = 1;
    SDL_UploadToGPUTexture(copy_pass, &source, &destination, false);
    SDL_EndGPUCopyPass(copy_pass);
    SDL_SubmitGPUCommandBuffer(command_buffer);
    // Allowed straight after the submit: SDL puts off the actual release until the GPU has
    // finished with the buffer.
    SDL_ReleaseGPUTransferBuffer(gfx.device, buf_transfer);

    textures.try_emplace(id, GpuTexture{texture, image.width, image.height});
    return id;
}

size_t Resman::load_audio(std::string_view path)
{
    const size_t id = resource_id(path);
    if (audios.contains(id)) {
        return id;
    }
    AudioClip clip;
    // The path is copied into a string because a string_view need not end in a null character. SDL
    // allocates the samples, and the stored record keeps the pointer to them.
    const bool loaded = SDL_LoadWAV(std::string(path).c_str(), &clip.spec, &clip.data, &clip.length);
    if (!loaded) {
        std::fprintf(stderr, "cannot load sound '%.*s': %s\n", static_cast<int>(path.size()), path.data(),
                     SDL_GetError());
    }
    // Comes after the message, so the path and SDL's reason are already on stderr when a sound
    // fails to load.
    PIXORA_CHECK(loaded);
    audios.try_emplace(id, clip);
    return id;
}

size_t Resman::add_mesh(size_t id, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices)
{
    // The indices form a triangle list: 36 make 12 triangles, 37 fail. Only the count is tested;
    // keeping each index below vertices.size() is up to the caller.
    PIXORA_CHECK(indices.size() % 3 == 0);
    // Returns before a command buffer is acquired, since an acquired one has to be submitted or
    // cancelled.
    if (meshes.contains(id)) {
        return id;
    }
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUBuffer* vertex_buffer =
        gfx.create_buffer_with_data(copy_pass, SDL_GPU_BUFFERUSAGE_VERTEX, BufferData::of(vertices), "vertex_buffer");
    // Shares the copy pass with the vertices, so one submit carries both.
    SDL_GPUBuffer* index_buffer =
        gfx.create_buffer_with_data(copy_pass, SDL_GPU_BUFFERUSAGE_INDEX, BufferData::of(indices), "index_buffer");
    SDL_EndGPUCopyPass(copy_pass);
    SDL_SubmitGPUCommandBuffer(command_buffer);
    meshes.try_emplace(id, GpuMesh{vertex_buffer, vertices.size(), index_buffer, indices.size()});
    return id;
}

size_t Resman::add_mesh(size_t id, BufferData vertices)
{
    if (meshes.contains(id)) {
        return id;
    }
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUBuffer* vertex_buffer =
        gfx.create_buffer_with_data(copy_pass, SDL_GPU_BUFFERUSAGE_VERTEX, vertices, "vertex_buffer");
    SDL_EndGPUCopyPass(copy_pass);
    SDL_SubmitGPUCommandBuffer(command_buffer);
    // The null index buffer and the count of 0 mark the mesh as drawn without indices.
    meshes.try_emplace(id, GpuMesh{vertex_buffer, vertices.count, nullptr, 0});
    return id;
}

SDL_GPUSampler* Resman::get_sampler(uint64_t key)
{
    // A sampler is made on the first request for a key and reused afterwards; the key does not
    // influence its settings.
    auto found = samplers.find(key);
    if (found == samplers.end()) {
        SDL_GPUSampler* sampler = make_sampler(gfx.device, SDL_GPU_FILTER_LINEAR, SDL_GPU_SAMPLERMIPMAPMODE_LINEAR,
                                               SDL_GPU_SAMPLERADDRESSMODE_REPEAT);
        PIXORA_CHECK(sampler);
        found = samplers.emplace(key, sampler).first;
    }
    return found->second;
}

GpuTexture& Resman::get_texture(size_t id)
{
    // Uses find, since operator[] would quietly add an empty record for an unknown id.
    const auto found = textures.find(id);
    PIXORA_CHECK(found != textures.end());
    return found->second;
}

AudioClip& Resman::get_audio(size_t id)
{
    const auto found = audios.find(id);
    PIXORA_CHECK(found != audios.end());
    return found->second;
}

GpuMesh& Resman::get_mesh(size_t id)
{
    // gltf_import's load_mesh returns 0 for a mesh it could not store, so callers must test for
    // that before asking here.
    const auto found = meshes.find(id);
    PIXORA_CHECK(found != meshes.end());
    return found->second;
}
