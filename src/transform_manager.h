// Keeps the transform of every object of a scene in a fixed pool of 2048 slots
// and turns them into matrices on the GPU: once per frame the model matrices of
// the dirty slots are uploaded and scattered into matrix_model_buffer, then the
// model-view-projection matrices of the drawn slots are computed into
// matrix_mvp_buffer. Owns four GPU buffers and two compute pipelines, which end
// with the GPU device. Main thread only.
#pragma once

#include "dirty_entry.h"
#include "gfx/gfx.h"
#include "pool/pool.h"
#include "transform.h"

#include <vector>

class TransformManager {
public:
    static constexpr uint32_t POOL_SIZE = 2048;

    explicit TransformManager(Gfx& gfx);

    // Creates the four buffers and the two compute pipelines.
    void init();
    uint32_t alloc() { return pool.alloc(); }
    Transform& get(uint32_t slot) { return pool.get(slot); }

    // Records the upload of the dirty slots' model matrices and the pass that stores them.
    void update(SDL_GPUCommandBuffer* command_buffer);
    // Records the upload of the drawn slots and the pass that computes their model-view-projection matrices.
    void update_used(SDL_GPUCommandBuffer* command_buffer, const std::vector<uint32_t>& slots,
                     SDL_GPUBuffer* frame_params);
    // Fills staging with one record per dirty slot; the CPU half of update().
    void build_dirty_entries();

    Pool<Transform, POOL_SIZE> pool;
    SDL_GPUBuffer* matrix_model_buffer = nullptr;
    SDL_GPUBuffer* matrix_mvp_buffer = nullptr;
    SDL_GPUBuffer* dirty_buffer = nullptr;
    SDL_GPUBuffer* used_buffer = nullptr;
    SDL_GPUComputePipeline* update_pipeline = nullptr;
    SDL_GPUComputePipeline* update_used_pipeline = nullptr;
    Gfx& gfx;
    std::vector<DirtyEntry> staging;

private:
    SDL_GPUComputePipeline* create_compute_pipeline(const char* path, Uint32 readonly_buffers);
};
