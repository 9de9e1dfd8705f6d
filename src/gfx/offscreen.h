// Rendering without a visible window, for the tools and the tests: on a Gfx
// brought up by start_gfx(offscreen_start(...)), on a hidden window so the
// pipeline takes the colour format the live program draws with, a colour
// texture of that format whose pixels are read back as RGBA; drawn, if asked, at a whole multiple of the size and
// filtered down on the GPU before the read-back. Main thread.
#pragma once

#include "gfx/downsampler.h"
#include "gfx/gfx.h"

#include <cstdint>
#include <optional>
#include <vector>

class OffscreenTarget {
public:
    // A picture of width x height. With a downsampler and a factor above 1 it
    // is drawn at factor times the size and filtered down before the read-back;
    // std::runtime_error when the colour format cannot be filtered so.
    OffscreenTarget(Gfx& gfx, Uint32 width, Uint32 height, const Downsampler* downsampler = nullptr, Uint32 factor = 1);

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
    Uint32 width; // of the picture read back
    Uint32 height;
    Uint32 factor; // the colour texture is this many times as wide and high
    const Downsampler* downsampler;
    SDL_GPUTextureFormat format; // of the colour texture drawn into
    SDL_GPUTexture* color = nullptr;
    SDL_GPUTexture* filtered = nullptr; // the picture filtered down, with a factor above 1
    SDL_GPUTransferBuffer* download = nullptr;
};
