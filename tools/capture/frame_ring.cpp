#include "frame_ring.h"

#include <cstring>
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
    for (SDL_GPUFence*& fence : fences_) {
        if (fence) {
            SDL_WaitForGPUFences(gfx_.device, true, &fence, 1);
            SDL_ReleaseGPUFence(gfx_.device, fence);
        }
    }
}

bool FrameRing::bgra() const
{
    const SDL_GPUTextureFormat format = targets_.front()->format;
    if (format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM || format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM_SRGB) {
        return true;
    }
    if (format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM || format == SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM_SRGB) {
        return false;
    }
    throw std::runtime_error("the window's colour format is neither RGBA nor BGRA with 8 bits a channel");
}

void FrameRing::submit(size_t slot, SDL_GPUCommandBuffer* command_buffer)
{
    const OffscreenTarget& target = *targets_[slot];
    SDL_GPUCopyPass* copy_pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUTextureRegion source{};
    source.texture = target.color;
    source.w = target.width;
    source.h = target.height;
    source.d = 1;
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = target.download;
    destination.pixels_per_row = target.width;
    destination.rows_per_layer = target.height;
    SDL_DownloadFromGPUTexture(copy_pass, &source, &destination);
    SDL_EndGPUCopyPass(copy_pass);
    fences_[slot] = SDL_SubmitGPUCommandBufferAndAcquireFence(command_buffer);
    if (!fences_[slot]) {
        throw std::runtime_error(std::string("cannot submit a frame to the GPU: ") + SDL_GetError());
    }
}

void FrameRing::wait(size_t slot)
{
    SDL_WaitForGPUFences(gfx_.device, true, &fences_[slot], 1);
    SDL_ReleaseGPUFence(gfx_.device, fences_[slot]);
    fences_[slot] = nullptr;
}

std::vector<uint8_t> FrameRing::read(size_t slot)
{
    const OffscreenTarget& target = *targets_[slot];
    std::vector<uint8_t> pixels(static_cast<size_t>(target.width) * target.height * 4);
    const auto* mapped = static_cast<const uint8_t*>(SDL_MapGPUTransferBuffer(gfx_.device, target.download, false));
    if (!mapped) {
        throw std::runtime_error(std::string("cannot map a frame's pixels: ") + SDL_GetError());
    }
    std::memcpy(pixels.data(), mapped, pixels.size());
    SDL_UnmapGPUTransferBuffer(gfx_.device, target.download);
    return pixels;
}
