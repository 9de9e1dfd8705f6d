// The platform and GPU context: the window, the GPU device that claims it, the
// one graphics pipeline, the depth texture kept at the swapchain's size, the
// fence of the frame in flight, and the operations that create and fill GPU
// buffers. One instance, owned by main; every call happens on the main thread.
#pragma once

#include "buffer_data.h"
#include "frame_context.h"

#include <SDL3/SDL.h>

#include <span>
#include <string_view>

class Gfx {
public:
    SDL_GPUDevice* device = nullptr;
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    SDL_GPUFence* frame_fence = nullptr;
    SDL_Window* window = nullptr;
    SDL_GPUTexture* depth_texture = nullptr;
    Uint32 swapchain_size[2] = {0, 0};
    SDL_Renderer* renderer = nullptr;

    // SDL video, the window and SDL audio as program_start() describes them
    // (platform_start.h); false (after one log line) when a step fails.
    bool init_platform();
    // GPU device, window claim, basic pipeline and depth texture; a failure ends the program.
    void init_gpu();
    // The same steps, stopping at the first that fails: the name of what could
    // not be made ("GPU device", "Basic pipeline", "Depth texture"), or null.
    const char* try_init_gpu();
    // The basic pipeline from its two SPIR-V files, or from the programs'
    // bytes (pixora-live's reload); null, after one log line, on failure.
    SDL_GPUGraphicsPipeline* create_basic_pipeline();
    SDL_GPUGraphicsPipeline* create_basic_pipeline(std::span<const char> vert_code, std::span<const char> frag_code);
    void shutdown();

    // Waits for the previous frame, then takes a command buffer and the next swapchain texture.
    FrameContext acquire_frame();
    void submit_frame(const FrameContext& frame);

    SDL_GPUBuffer* create_buffer(SDL_GPUBufferUsageFlags usage, Uint32 size, std::string_view name);
    void upload_buffer(SDL_GPUCopyPass* copy_pass, BufferData data, SDL_GPUBuffer* buffer);
    SDL_GPUBuffer* create_buffer_with_data(SDL_GPUCopyPass* copy_pass, SDL_GPUBufferUsageFlags usage, BufferData data,
                                           std::string_view name);
};

// The stream opened on the default playback device at start-up; held for the whole run.
extern SDL_AudioStream* default_stream;

// The depth texture of width x height; a failure ends the program.
SDL_GPUTexture* create_depth_texture(SDL_GPUDevice* device, Uint32 width, Uint32 height);
// The same texture, or null when the device makes none.
SDL_GPUTexture* try_create_depth_texture(SDL_GPUDevice* device, Uint32 width, Uint32 height);

// Logs "Failed to create <what>: <SDL error>", shuts SDL down and ends the program.
[[noreturn]] void fatal_creation_failure(const char* what);
