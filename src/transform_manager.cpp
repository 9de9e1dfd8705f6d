/*
 * Computes model matrices for the pool's dirty slots on the CPU and records the GPU passes that
 * store them and derive the matrices of the drawn slots. init must run before either update
 * function, since both bind the buffers and pipelines it creates. Within a frame update goes
 * before update_used: the first writes matrix_model_buffer and the second reads it, so the other
 * order would give moved objects their earlier matrices. Both only record into the caller's
 * command buffer.
 */
#include "transform_manager.h"

#include "gfx/shader_maker.h"
#include "read_file.h"
#include "shader_programs.h"

#include <glm/gtc/matrix_transform.hpp>

#include <stdexcept>
#include <string>

glm::mat4 model_matrix(const Transform& t)
{
    // The rightmost factor acts first: with scale 2, no rotation and position (5, 0, 0), the point
    // (1, 0, 0) lands at (7, 0, 0). Translating before scaling would put it at (12, 0, 0).
    return glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) *
        glm::scale(glm::mat4(1.0f), glm::vec3(t.scale, t.scale, t.scale));
}

TransformManager::TransformManager(Gfx& gfx_) : gfx(gfx_)
{
    staging.reserve(POOL_SIZE);
}

void TransformManager::init()
{
    constexpr Uint32 MATRICES = POOL_SIZE * sizeof(glm::mat4);
    matrix_model_buffer =
        gfx.create_buffer(SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ | SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ |
                              SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_WRITE,
                          MATRICES, "TransformManager::matrix_model_buffer");
    matrix_mvp_buffer =
        gfx.create_buffer(SDL_GPU_BUFFERUSAGE_GRAPHICS_STORAGE_READ | SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_WRITE,
                          MATRICES, "TransformManager::matrix_mvp_buffer");
    dirty_buffer = gfx.create_buffer(SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ, POOL_SIZE * sizeof(DirtyEntry),
                                     "TransformManager::dirty_buffer");
    used_buffer = gfx.create_buffer(SDL_GPU_BUFFERUSAGE_COMPUTE_STORAGE_READ, POOL_SIZE * sizeof(uint32_t),
                                    "TransformManager::used_buffer");
    // The counts must match what the update functions bind: 1 for dirty_buffer, 3 for
    // frame_params, used_buffer and matrix_model_buffer.
    update_pipeline = create_compute_pipeline(shader_programs::TRANSFORMS_UPDATE_COMP, 1);
    update_used_pipeline = create_compute_pipeline(shader_programs::TRANSFORMS_UPDATE_USED_COMP, 3);
}

SDL_GPUComputePipeline* TransformManager::create_compute_pipeline(const char* path, Uint32 readonly_buffers)
{
    ComputeBindings bindings;
    bindings.readonly_storage_buffers = readonly_buffers;
    bindings.readwrite_storage_buffers = 1;
    SDL_GPUComputePipeline* pipeline = make_compute_pipeline(gfx.device, read_file(path), bindings, path);
    if (!pipeline) {
        throw std::runtime_error(std::string("Failed to create ") + SDL_GetError());
    }
    return pipeline;
}

void TransformManager::build_dirty_entries()
{
    staging.clear();
    for (const uint32_t slot : pool.dirty_slots()) {
        staging.push_back(DirtyEntry{model_matrix(pool.at(slot)), slot});
    }
}

void TransformManager::update(SDL_GPUCommandBuffer* command_buffer)
{
    // With nothing dirty, the matrices stored by earlier frames stay in use.
    if (pool.dirty_slots().empty()) {
        return;
    }
    build_dirty_entries();
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    gfx.upload_buffer(copy_pass, BufferData::of(staging), dirty_buffer);
    SDL_EndGPUCopyPass(copy_pass);

    SDL_GPUStorageBufferReadWriteBinding target{};
    target.buffer = matrix_model_buffer;
    // Only the dirty slots are written, so the buffer must keep its content: cycling could swap in
    // another one and lose the matrices of the slots that did not change.
    target.cycle = false;
    SDL_GPUComputePass* pass = SDL_BeginGPUComputePass(command_buffer, nullptr, 0, &target, 1);
    SDL_BindGPUComputePipeline(pass, update_pipeline);
    SDL_BindGPUComputeStorageBuffers(pass, 0, &dirty_buffer, 1);
    SDL_DispatchGPUCompute(pass, static_cast<Uint32>(staging.size()), 1, 1);
    SDL_EndGPUComputePass(pass);
}

void TransformManager::update_used(SDL_GPUCommandBuffer* command_buffer, const std::vector<uint32_t>& slots,
                                   SDL_GPUBuffer* frame_params)
{
    // used_buffer has room for POOL_SIZE indices, so slots may hold at most 2048 entries.
    if (slots.empty()) {
        return;
    }
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    gfx.upload_buffer(copy_pass, BufferData::of(slots), used_buffer);
    SDL_EndGPUCopyPass(copy_pass);

    SDL_GPUStorageBufferReadWriteBinding target{};
    target.buffer = matrix_mvp_buffer;
    target.cycle = false;
    SDL_GPUComputePass* pass = SDL_BeginGPUComputePass(command_buffer, nullptr, 0, &target, 1);
    SDL_BindGPUComputePipeline(pass, update_used_pipeline);
    // The order here is the binding order, 0 to 2, that the compute shader sees.
    SDL_GPUBuffer* const inputs[] = {frame_params, used_buffer, matrix_model_buffer};
    SDL_BindGPUComputeStorageBuffers(pass, 0, inputs, 3);
    SDL_DispatchGPUCompute(pass, static_cast<Uint32>(slots.size()), 1, 1);
    SDL_EndGPUComputePass(pass);
}
