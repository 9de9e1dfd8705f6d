// The capture's supersampling on a real GPU device (Mesa's CPU Vulkan driver
// under Xvfb): a picture drawn at N times the size is filtered down to the
// mean of each N x N block, exactly, before it is read back.
#include "gfx/offscreen.h"
#include "support/gpu_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Fills the target's large colour texture with these bytes, in its own channel order.
void upload(Gfx& gfx, const OffscreenTarget& target, const std::vector<uint8_t>& bytes)
{
    const Uint32 size = static_cast<Uint32>(bytes.size());
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, size, 0};
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(gfx.device, &info);
    std::memcpy(SDL_MapGPUTransferBuffer(gfx.device, transfer, false), bytes.data(), bytes.size());
    SDL_UnmapGPUTransferBuffer(gfx.device, transfer);
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(command_buffer);
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = transfer;
    SDL_GPUTextureRegion destination{};
    destination.texture = target.color;
    destination.w = target.width * target.factor;
    destination.h = target.height * target.factor;
    destination.d = 1;
    SDL_UploadToGPUTexture(pass, &source, &destination, false);
    SDL_EndGPUCopyPass(pass);
    SDL_SubmitGPUCommandBuffer(command_buffer);
    SDL_ReleaseGPUTransferBuffer(gfx.device, transfer);
}

TEST(Supersample, EachPixelIsTheExactMeanOfItsBlock)
{
    Gfx& gfx = testsupport::gpu_session();
    Downsampler downsampler(gfx.device);
    // Sizes that are no multiple of the filter's 8 x 8 groups, so its edges are covered too.
    for (const Uint32 factor : {2u, 3u}) {
        SCOPED_TRACE(factor);
        const Uint32 width = 13;
        const Uint32 height = 7;
        OffscreenTarget target(gfx, width, height, &downsampler, factor);
        const bool blue_first = target.format == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM;
        // Each block's texels are a base value plus offsets that cancel in pairs,
        // so the mean is a whole number and the expected picture exact.
        const Uint32 large_width = width * factor;
        std::vector<uint8_t> large(static_cast<size_t>(large_width) * height * factor * 4);
        std::vector<uint8_t> expected(static_cast<size_t>(width) * height * 4);
        std::mt19937 random(factor);
        std::uniform_int_distribution<int> base_value(40, 215);
        std::uniform_int_distribution<int> offset(0, 40);
        for (Uint32 y = 0; y < height; ++y) {
            for (Uint32 x = 0; x < width; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    const int base = base_value(random);
                    std::vector<int> values(factor * factor, base);
                    for (size_t k = 0; k + 1 < values.size(); k += 2) {
                        const int d = offset(random);
                        values[k] += d;
                        values[k + 1] -= d;
                    }
                    // Stored in the texture's own order; expected as RGBA.
                    const int stored = blue_first && channel < 3 ? 2 - channel : channel;
                    for (Uint32 k = 0; k < factor * factor; ++k) {
                        const size_t texel =
                            (static_cast<size_t>(y * factor + k / factor) * large_width) + x * factor + k % factor;
                        large[texel * 4 + static_cast<size_t>(stored)] = static_cast<uint8_t>(values[k]);
                    }
                    expected[(static_cast<size_t>(y) * width + x) * 4 + static_cast<size_t>(channel)] =
                        static_cast<uint8_t>(base);
                }
            }
        }
        upload(gfx, target, large);
        SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
        target.record_download(command_buffer);
        SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(command_buffer);
        SDL_WaitForGPUFences(gfx.device, true, &fence, 1);
        SDL_ReleaseGPUFence(gfx.device, fence);
        std::vector<uint8_t> small;
        ASSERT_TRUE(target.read_pixels(small));
        ASSERT_EQ(target.bgra(), false) << "the filtered picture is read back as RGBA";
        ASSERT_EQ(small.size(), expected.size());
        for (size_t i = 0; i < small.size(); ++i) {
            ASSERT_EQ(small[i], expected[i])
                << "pixel " << i / 4 % width << "," << i / 4 / width << " channel " << i % 4;
        }
    }
}

} // namespace
