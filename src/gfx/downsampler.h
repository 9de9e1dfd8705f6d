// Draws a picture rendered at N times its size down to its size on the GPU,
// each pixel the mean of its N x N block (a box filter, exact for every N),
// for smooth edges in the capture's pictures while the pipeline draws with one
// sample. Owns its compute pipeline and a sampler; the GPU objects end with
// the device. Main thread.
#pragma once

#include <SDL3/SDL.h>

class Downsampler {
public:
    // The compute pipeline from src/shader/downsample.comp.spv; a failure ends the program, as any pipeline's does.
    explicit Downsampler(SDL_GPUDevice* device);

    // Records the filter of `large` (factor x width by factor x height, with
    // sampler use) into `small` (width x height, R8G8B8A8 with compute storage
    // write use) into the command buffer.
    void record(SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* large, SDL_GPUTexture* small, Uint32 width,
                Uint32 height, Uint32 factor) const;

    // The format of the small picture the filter writes.
    static constexpr SDL_GPUTextureFormat SMALL_FORMAT = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;

private:
    SDL_GPUComputePipeline* pipeline_ = nullptr;
    SDL_GPUSampler* sampler_ = nullptr;
};
