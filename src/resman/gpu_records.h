// The records Resman hands out by reference: an uploaded texture, a decoded
// sound and an uploaded mesh. Plain values; the handles and sample memory they
// point to belong to Resman.
#pragma once

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

struct GpuTexture {
    SDL_GPUTexture* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

struct AudioClip {
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The clip's own sample format, so the music plays right whatever the file holds.
    SDL_AudioSpec spec{};
};

// Drawn indexed (32-bit indices) when index_count is not 0, otherwise as vertex_count vertices.
struct GpuMesh {
    SDL_GPUBuffer* vertex_buffer = nullptr;
    size_t vertex_count = 0;
    SDL_GPUBuffer* index_buffer = nullptr;
    size_t index_count = 0;
};
