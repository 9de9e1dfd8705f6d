// Frames in flight on the GPU for the video: a few colour textures, each with
// its own download buffer and fence, so frame N is read back while N+1 is
// rendered. Pixels come back in the texture's own byte order (see bgra), which
// the video pipe hands to ffmpeg as they are. Main thread only.
#pragma once

#include "gfx/offscreen.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameRing {
public:
    FrameRing(Gfx& gfx, Uint32 width, Uint32 height, size_t slots);
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    size_t size() const { return targets_.size(); }
    SDL_GPUTexture* color(size_t slot) const { return targets_[slot]->color; }
    // True when the pixels are stored blue first (B8G8R8A8), false for R8G8B8A8.
    bool bgra() const;

    // Records the copy of the slot's texture into its download buffer and submits without waiting.
    void submit(size_t slot, SDL_GPUCommandBuffer* command_buffer);
    bool pending(size_t slot) const { return fences_[slot] != nullptr; }
    // Waits until the slot's frame is done on the GPU.
    void wait(size_t slot);
    // The waited-for slot's pixels, top row first, in the texture's byte order.
    std::vector<uint8_t> read(size_t slot);

private:
    Gfx& gfx_;
    std::vector<std::unique_ptr<OffscreenTarget>> targets_;
    std::vector<SDL_GPUFence*> fences_;
};
