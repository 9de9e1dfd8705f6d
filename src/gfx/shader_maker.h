// Shaders, compute pipelines and samplers made from SPIR-V bytes on the GPU
// device: the one maker of the engine's (the basic pipeline's two shaders,
// the transform manager's and the downsampler's pipelines, the resource
// manager's sampler) and of pixora-live's shader reload, which hands it the
// bytes it just compiled. Bytes that are no SPIR-V are refused here, before
// the driver sees them (spirv.h). Every maker follows one rule: null, with
// SDL's error saying why, when the object cannot be made; the caller decides
// what that means by base/check.h's rule (at start-up the program ends with a
// message, a sampler the device will not make is a broken invariant, a
// reload keeps what it had). Main thread only.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <span>

// What a shader of one stage binds.
struct ShaderBindings {
    Uint32 samplers = 0;
    Uint32 storage_textures = 0;
    Uint32 storage_buffers = 0;
    Uint32 uniform_buffers = 0;
};

// What a compute pipeline binds, and its work group's size.
struct ComputeBindings {
    Uint32 samplers = 0;
    Uint32 readonly_storage_buffers = 0;
    Uint32 readwrite_storage_buffers = 0;
    Uint32 readwrite_storage_textures = 0;
    Uint32 uniform_buffers = 0;
    Uint32 threads_x = 1;
    Uint32 threads_y = 1;
};

// The shader of that stage from the program's bytes ("main" its entry point).
// Its error, refused here or by the driver, starts with name, the program's.
SDL_GPUShader* make_shader(SDL_GPUDevice* device, std::span<const char> code, SDL_GPUShaderStage stage,
                           const ShaderBindings& bindings, const char* name);
SDL_GPUComputePipeline* make_compute_pipeline(SDL_GPUDevice* device, std::span<const char> code,
                                              const ComputeBindings& bindings, const char* name);
// A sampler of the filter (for both sizes and between mip levels, as far as
// they go) and the addressing (for u, v and w).
SDL_GPUSampler* make_sampler(SDL_GPUDevice* device, SDL_GPUFilter filter, SDL_GPUSamplerMipmapMode mipmap,
                             SDL_GPUSamplerAddressMode address);
