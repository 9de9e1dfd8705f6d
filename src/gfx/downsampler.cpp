/*
 * Builds one compute pipeline and one sampler up front and reuses them for each filter pass
 * recorded. The constructor throws when the pipeline cannot be made, so record() uses both handles
 * without checking them. Recording only adds a compute pass to the caller's command buffer; the
 * small texture holds the result once that buffer has been submitted and executed.
 */
#include "gfx/downsampler.h"

#include "base/check.h"
#include "gfx/gfx.h"
#include "gfx/shader_maker.h"
#include "read_file.h"
#include "shader_programs.h"

#include <stdexcept>
#include <string>


namespace {

constexpr Uint32 GROUP = 8; // the shader's local size in x and y

} // namespace

Downsampler::Downsampler(SDL_GPUDevice* device)
{
    ComputeBindings bindings;
    bindings.samplers = 1;
    bindings.readwrite_storage_textures = 1;
    bindings.uniform_buffers = 1;
    bindings.threads_x = GROUP;
    bindings.threads_y = GROUP;
    pipeline_ = make_compute_pipeline(device, read_file(shader_programs::DOWNSAMPLE_COMP), bindings,
                                      shader_programs::DOWNSAMPLE_COMP);
    if (!pipeline_) {
        throw std::runtime_error(std::string("Failed to create ") + SDL_GetError());
    }
    // The shader fetches texels by index, so the sampler's filter never applies.
    sampler_ = make_sampler(device, SDL_GPU_FILTER_NEAREST, SDL_GPU_SAMPLERMIPMAPMODE_NEAREST,
                            SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE);
    PIXORA_CHECK(sampler_);
}

// Opens a compute pass of its own, so no other pass may be open on the command buffer.
void Downsampler::record(SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* large, SDL_GPUTexture* small,
                         Uint32 width, Uint32 height, Uint32 factor) const
{
    SDL_GPUStorageTextureReadWriteBinding target{};
    target.texture = small;
    target.cycle = false;
    SDL_GPUComputePass* pass = SDL_BeginGPUComputePass(command_buffer, &target, 1, nullptr, 0);
    SDL_BindGPUComputePipeline(pass, pipeline_);
    const SDL_GPUTextureSamplerBinding source{large, sampler_};
    SDL_BindGPUComputeSamplers(pass, 0, &source, 1);
    const Uint32 size[4] = {width, height, factor, 0};
    SDL_PushGPUComputeUniformData(command_buffer, 0, size, sizeof size);
    // Rounds up so a partial group still covers the right and bottom edges: width 100 gives (100 +
    // 7) / 8 = 13 groups, 104 texels across.
    SDL_DispatchGPUCompute(pass, (width + GROUP - 1) / GROUP, (height + GROUP - 1) / GROUP, 1);
    SDL_EndGPUComputePass(pass);
}
