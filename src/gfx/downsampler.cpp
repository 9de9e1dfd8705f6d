#include "gfx/downsampler.h"

#include "gfx/gfx.h"
#include "gfx/spirv.h"
#include "read_file.h"
#include "shader_programs.h"

#include <vector>

namespace {

constexpr Uint32 GROUP = 8; // the shader's local size in x and y

} // namespace

Downsampler::Downsampler(SDL_GPUDevice* device)
{
    const std::vector<char> code = read_file(shader_programs::DOWNSAMPLE_COMP);
    SDL_GPUComputePipelineCreateInfo info{};
    info.code_size = code.size();
    info.code = reinterpret_cast<const Uint8*>(code.data());
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.num_samplers = 1;
    info.num_readwrite_storage_textures = 1;
    info.num_uniform_buffers = 1;
    info.threadcount_x = GROUP;
    info.threadcount_y = GROUP;
    info.threadcount_z = 1;
    if (is_spirv(code)) {
        pipeline_ = SDL_CreateGPUComputePipeline(device, &info);
    } else {
        SDL_SetError("%s is not a SPIR-V program", shader_programs::DOWNSAMPLE_COMP);
    }
    if (!pipeline_) {
        SDL_Log("Compute pipeline creation failed! Error:\n\t%s", SDL_GetError());
        fatal_creation_failure("Downsample pipeline");
    }
    // The shader fetches texels by index, so the sampler's filter never applies.
    SDL_GPUSamplerCreateInfo sampler{};
    sampler.min_filter = SDL_GPU_FILTER_NEAREST;
    sampler.mag_filter = SDL_GPU_FILTER_NEAREST;
    sampler.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    sampler.address_mode_u = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_v = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    sampler_ = SDL_CreateGPUSampler(device, &sampler);
    if (!sampler_) {
        fatal_creation_failure("Downsample sampler");
    }
}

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
    SDL_DispatchGPUCompute(pass, (width + GROUP - 1) / GROUP, (height + GROUP - 1) / GROUP, 1);
    SDL_EndGPUComputePass(pass);
}
