/*
 * Draws a picture into textures and brings its pixels back to host memory. The constructor makes
 * the colour texture, a smaller filtered one when the factor is above 1, and the download buffer.
 * finish runs the whole read-back: record_download, submit, wait on the fence, read_pixels, then a
 * swap to RGBA where bgra reports blue first. Callers that run the steps themselves keep that
 * order, with the wait before read_pixels.
 */
#include "gfx/offscreen.h"

#include "base/check.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

OffscreenTarget::OffscreenTarget(Gfx& gfx_, Uint32 width_, Uint32 height_, const Downsampler* downsampler_,
                                 Uint32 factor_)
    : gfx(gfx_), width(width_), height(height_), factor(downsampler_ ? factor_ : 1), downsampler(downsampler_),
      format(SDL_GetGPUSwapchainTextureFormat(gfx_.device, gfx_.window))
{
    // Without a downsampler the factor is already 1 whatever was passed, so this stops a factor of
    // 0 given with one.
    PIXORA_CHECK(factor >= 1);
    // The filter averages the stored values, which are the picture's own only in a plain (not sRGB) format.
    if (factor > 1 && format != SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM &&
        format != SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM) {
        throw std::runtime_error("the window's colour format cannot be filtered down: draw at the picture's own size");
    }
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | (factor > 1 ? SDL_GPU_TEXTUREUSAGE_SAMPLER : 0);
    info.width = width * factor;
    info.height = height * factor;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    color = SDL_CreateGPUTexture(gfx.device, &info);
    PIXORA_CHECK(color);
    // filtered stays null at factor 1, and record_download and bgra test it to learn which texture
    // is read back. At 960 x 480 and factor 2, color is 1920 x 960 while filtered and the download
    // stay 960 x 480.
    if (factor > 1) {
        info.format = Downsampler::SMALL_FORMAT;
        info.usage = SDL_GPU_TEXTUREUSAGE_COMPUTE_STORAGE_WRITE;
        info.width = width;
        info.height = height;
        filtered = SDL_CreateGPUTexture(gfx.device, &info);
        PIXORA_CHECK(filtered);
    }
    const SDL_GPUTransferBufferCreateInfo transfer{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, width * height * 4, 0};
    download = SDL_CreateGPUTransferBuffer(gfx.device, &transfer);
    PIXORA_CHECK(download);
}

std::vector<uint8_t> OffscreenTarget::finish(SDL_GPUCommandBuffer* command_buffer)
{
    record_download(command_buffer);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(command_buffer);
    PIXORA_CHECK(fence);
    // Submitting only queues the copy; the download buffer holds the picture once the fence
    // signals.
    SDL_WaitForGPUFences(gfx.device, true, &fence, 1);
    SDL_ReleaseGPUFence(gfx.device, fence);

    std::vector<uint8_t> rgba;
    PIXORA_CHECK(read_pixels(rgba));
    const std::optional<bool> blue_first = bgra();
    PIXORA_CHECK(blue_first);
    if (*blue_first) {
        blue_first_to_rgba(rgba);
    }
    return rgba;
}

void OffscreenTarget::blue_first_to_rgba(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

void OffscreenTarget::record_download(SDL_GPUCommandBuffer* command_buffer) const
{
    // Recorded before the copy pass begins, because the copy reads the filter's result and SDL
    // passes cannot overlap on a command buffer.
    if (filtered) {
        downsampler->record(command_buffer, color, filtered, width, height, factor);
    }
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUTextureRegion source{};
    source.texture = filtered ? filtered : color;
    source.w = width;
    source.h = height;
    source.d = 1;
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = download;
    destination.pixels_per_row = width;
    destination.rows_per_layer = height;
    SDL_DownloadFromGPUTexture(copy_pass, &source, &destination);
    SDL_EndGPUCopyPass(copy_pass);
}

bool OffscreenTarget::read_pixels(std::vector<uint8_t>& pixels) const
{
    // No cycling: it could map a different backing buffer from the one the copy filled.
    const auto* mapped = static_cast<const uint8_t*>(SDL_MapGPUTransferBuffer(gfx.device, download, false));
    if (!mapped) {
        return false;
    }
    pixels.assign(mapped, mapped + static_cast<size_t>(width) * height * 4);
    SDL_UnmapGPUTransferBuffer(gfx.device, download);
    return true;
}

std::optional<bool> OffscreenTarget::bgra() const
{
    // The pixels then come from filtered, so the window's format no longer decides their order.
    if (filtered) {
        return Downsampler::SMALL_FORMAT == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
    }
    if (format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM || format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM_SRGB) {
        return true;
    }
    if (format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM || format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM_SRGB) {
        return false;
    }
    return std::nullopt;
}
