/*
 * Cycles GPU frames through a fixed set of slots, called in the order submit, wait, read. submit
 * records the download and leaves a fence; wait blocks on that fence and clears it. read then maps
 * the downloaded pixels.
 */
#include "frame_ring.h"

#include <stdexcept>
#include <string>

FrameRing::FrameRing(Gfx& gfx, Uint32 width, Uint32 height, size_t slots) : gfx_(gfx), fences_(slots, nullptr)
{
    for (size_t i = 0; i < slots; ++i) {
        targets_.push_back(std::make_unique<OffscreenTarget>(gfx, width, height));
    }
}

FrameRing::~FrameRing()
{
    // Frames still in flight are waited for here, before the targets they use are destroyed as
    // members.
    for (SDL_GPUFence*& fence : fences_) {
        if (fence) {
            SDL_WaitForGPUFences(gfx_.device, true, &fence, 1);
            SDL_ReleaseGPUFence(gfx_.device, fence);
        }
    }
}

bool FrameRing::bgra() const
{
    const std::optional<bool> blue_first = targets_.front()->bgra();
    if (!blue_first) {
        throw std::runtime_error("the window's colour format is neither RGBA nor BGRA with 8 bits a channel");
    }
    return *blue_first;
}

void FrameRing::submit(size_t slot, SDL_GPUCommandBuffer* command_buffer)
{
    targets_[slot]->record_download(command_buffer);
    fences_[slot] = SDL_SubmitGPUCommandBufferAndAcquireFence(command_buffer);
    if (!fences_[slot]) {
        throw std::runtime_error(std::string("cannot submit a frame to the GPU: ") + SDL_GetError());
    }
}

void FrameRing::wait(size_t slot)
{
    SDL_WaitForGPUFences(gfx_.device, true, &fences_[slot], 1);
    SDL_ReleaseGPUFence(gfx_.device, fences_[slot]);
    // Null marks the slot as no longer pending and keeps the destructor from releasing the fence
    // twice.
    fences_[slot] = nullptr;
}

std::vector<uint8_t> FrameRing::read(size_t slot)
{
    std::vector<uint8_t> pixels;
    if (!targets_[slot]->read_pixels(pixels)) {
        throw std::runtime_error(std::string("cannot map a frame's pixels: ") + SDL_GetError());
    }
    return pixels;
}
