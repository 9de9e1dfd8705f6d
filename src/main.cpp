// pixora's entry point: brings the platform and the GPU up, runs one frame per
// loop iteration until the demo ends, shuts the GPU context down.
#include "gfx/gfx.h"
#include "input.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

// Until the scene draws, a frame is one render pass that clears the window.
void clear_frame(const FrameContext& frame)
{
    if (!frame.command_buffer || !frame.swapchain_texture) {
        return;
    }
    SDL_GPUColorTargetInfo color{};
    color.texture = frame.swapchain_texture;
    color.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    color.load_op = SDL_GPU_LOADOP_CLEAR;
    color.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(frame.command_buffer, &color, 1, nullptr);
    SDL_EndGPURenderPass(pass);
}

int run()
{
    Gfx gfx;
    if (!gfx.init_platform()) {
        return 0;
    }
    gfx.init_gpu();
    Input input;

    using clock = std::chrono::steady_clock;
    clock::time_point last = clock::now();
    bool quit = false;
    while (!quit) {
        const clock::time_point now = clock::now();
        const double dt = static_cast<double>((now - last).count()) / 1000000000.0;
        (void)dt;
        FrameContext frame = gfx.acquire_frame();
        quit = input.poll().escape;
        clear_frame(frame);
        gfx.submit_frame(frame);
        last = now;
    }
    gfx.shutdown();
    return 0;
}

} // namespace

int main(int, char**)
{
    // A missing shader or asset file is reported, not left to abort the process.
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
