// Rendering without a visible window, for the tools and the tests: Gfx brought
// up on a hidden window (so the pipeline takes the colour format the live
// program draws with), and a colour texture of that format whose pixels are
// read back as RGBA. Main thread.
#pragma once

#include "gfx/gfx.h"

#include <cstdint>
#include <optional>
#include <vector>

// SDL video, a hidden window, the GPU device, the basic pipeline and a depth
// texture of width x height; false, after a message on stderr, when video is unavailable.
bool init_offscreen_gfx(Gfx& gfx, Uint32 width, Uint32 height);

class OffscreenTarget {
public:
    OffscreenTarget(Gfx& gfx, Uint32 width, Uint32 height);

    // Records the copy of the colour texture into host-visible memory, submits the
    // command buffer, waits for it and returns the pixels as RGBA, top row first.
    std::vector<uint8_t> finish(SDL_GPUCommandBuffer* command_buffer);

    // The steps of finish for callers that keep several frames in flight:
    // records the copy into the download buffer (submitting is the caller's);
    void record_download(SDL_GPUCommandBuffer* command_buffer) const;
    // once the copy is done, the pixels in the texture's own byte order; false when they cannot be mapped;
    bool read_pixels(std::vector<uint8_t>& pixels) const;
    // that order: true for blue first (B8G8R8A8), false for R8G8B8A8, nothing for any other format.
    std::optional<bool> bgra() const;
    // Turns blue-first pixels into RGBA, in place.
    static void blue_first_to_rgba(std::vector<uint8_t>& pixels);

    Gfx& gfx;
    Uint32 width;
    Uint32 height;
    SDL_GPUTextureFormat format;
    SDL_GPUTexture* color = nullptr;
    SDL_GPUTransferBuffer* download = nullptr;
};
