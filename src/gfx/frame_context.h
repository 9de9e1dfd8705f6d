// The record of one frame: the command buffer everything is recorded into and
// the swapchain texture drawn into (both null when acquisition failed), and the
// view and projection the scene's update writes for its render. Owns nothing.
#pragma once

#include <SDL3/SDL_gpu.h>
#include <glm/mat4x4.hpp>

struct FrameContext {
    SDL_GPUCommandBuffer* command_buffer = nullptr;
    SDL_GPUTexture* swapchain_texture = nullptr;
    glm::mat4 view{0.0f};
    glm::mat4 projection{0.0f};
};
