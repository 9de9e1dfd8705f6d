/*
 * Fills SDL's creation structs from the caller's binding counts and has the device build the
 * object. Program bytes pass check_spirv before the struct is filled, and the driver's result
 * passes through named on the way out, so either failure carries the program's name. make_sampler
 * has neither bytes nor a name and returns SDL's answer as it is. Nothing is kept between calls.
 */
#include "gfx/shader_maker.h"

#include "gfx/spirv.h"

#include <SDL3/SDL_error.h>

#include <string>

namespace {

// The bytes as SPIR-V, or false with SDL's error naming the program.
bool check_spirv(std::span<const char> code, const char* name)
{
    if (!is_spirv(code)) {
        SDL_SetError("%s is not a SPIR-V program", name);
        return false;
    }
    return true;
}

// What the driver made of the program, or null with SDL's error naming the
// program before the driver's reason.
template <typename Made>
Made* named(Made* made, const char* name)
{
    if (!made) {
        // SDL_GetError points into the error buffer that SDL_SetError rewrites, so the reason is
        // copied before it becomes an argument. For name "blur" and reason "no memory" the error
        // reads "blur: no memory".
        const std::string why = SDL_GetError();
        SDL_SetError("%s: %s", name, why.c_str());
    }
    return made;
}

} // namespace

SDL_GPUShader* make_shader(SDL_GPUDevice* device, std::span<const char> code, SDL_GPUShaderStage stage,
                           const ShaderBindings& bindings, const char* name)
{
    if (!check_spirv(code, name)) {
        return nullptr;
    }
    SDL_GPUShaderCreateInfo info{};
    info.code_size = code.size();
    info.code = reinterpret_cast<const Uint8*>(code.data());
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.stage = stage;
    // SDL takes these counts from the caller, not from the SPIR-V, so they must change together
    // with the program's own declarations.
    info.num_samplers = bindings.samplers;
    info.num_storage_textures = bindings.storage_textures;
    info.num_storage_buffers = bindings.storage_buffers;
    info.num_uniform_buffers = bindings.uniform_buffers;
    info.props = 0;
    return named(SDL_CreateGPUShader(device, &info), name);
}

SDL_GPUComputePipeline* make_compute_pipeline(SDL_GPUDevice* device, std::span<const char> code,
                                              const ComputeBindings& bindings, const char* name)
{
    if (!check_spirv(code, name)) {
        return nullptr;
    }
    SDL_GPUComputePipelineCreateInfo info{};
    info.code_size = code.size();
    info.code = reinterpret_cast<const Uint8*>(code.data());
    info.entrypoint = "main";
    info.format = SDL_GPU_SHADERFORMAT_SPIRV;
    info.num_samplers = bindings.samplers;
    info.num_readonly_storage_textures = 0;
    info.num_readonly_storage_buffers = bindings.readonly_storage_buffers;
    info.num_readwrite_storage_textures = bindings.readwrite_storage_textures;
    info.num_readwrite_storage_buffers = bindings.readwrite_storage_buffers;
    info.num_uniform_buffers = bindings.uniform_buffers;
    // Must equal the local size the program declares; z is fixed at 1, so a group is a flat x by y
    // tile.
    info.threadcount_x = bindings.threads_x;
    info.threadcount_y = bindings.threads_y;
    info.threadcount_z = 1;
    info.props = 0;
    return named(SDL_CreateGPUComputePipeline(device, &info), name);
}

SDL_GPUSampler* make_sampler(SDL_GPUDevice* device, SDL_GPUFilter filter, SDL_GPUSamplerMipmapMode mipmap,
                             SDL_GPUSamplerAddressMode address)
{
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = filter;
    info.mag_filter = filter;
    info.mipmap_mode = mipmap;
    info.address_mode_u = address;
    info.address_mode_v = address;
    info.address_mode_w = address;
    info.mip_lod_bias = 0.0f;
    info.max_anisotropy = 1.0f;
    info.compare_op = SDL_GPU_COMPAREOP_ALWAYS;
    info.min_lod = 0.0f;
    // With both limits at 0 the level of detail is clamped to the base level: a computed 2.3
    // becomes 0.
    info.max_lod = 0.0f;
    info.enable_anisotropy = false;
    info.enable_compare = false;
    info.props = 0;
    return SDL_CreateGPUSampler(device, &info);
}
