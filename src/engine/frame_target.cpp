/*
 * Rotates frames through a fixed set of offscreen textures, so the CPU can record ahead while the
 * GPU works. acquire() empties the slot at next_ if a fence is pending there, submit() leaves a
 * new fence in it and moves next_ on, and collect() turns a finished slot into pixels for the
 * sink. Call flush() after the last frame: the destructor waits for pending frames but drops their
 * pixels.
 */
#include "engine/frame_target.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

OffscreenRing::OffscreenRing(Gfx& gfx, Uint32 width, Uint32 height, size_t slots, Order order, Sink sink, Uint32 factor)
    : gfx_(gfx), order_(order), sink_(std::move(sink)), fences_(slots, nullptr)
{
    // Made before the targets, which are handed its pointer; with a factor of 1 that pointer is
    // null.
    if (factor > 1) {
        downsampler_ = std::make_unique<Downsampler>(gfx.device);
    }
    for (size_t i = 0; i < slots; ++i) {
        targets_.push_back(std::make_unique<OffscreenTarget>(gfx, width, height, downsampler_.get(), factor));
    }
}

OffscreenRing::~OffscreenRing()
{
    for (SDL_GPUFence*& fence : fences_) {
        if (fence) {
            SDL_WaitForGPUFences(gfx_.device, true, &fence, 1);
            SDL_ReleaseGPUFence(gfx_.device, fence);
        }
    }
}

bool OffscreenRing::bgra() const
{
    const std::optional<bool> blue_first = targets_.front()->bgra();
    if (!blue_first) {
        throw std::runtime_error("the window's colour format is neither RGBA nor BGRA with 8 bits a channel");
    }
    return *blue_first;
}

FrameContext OffscreenRing::acquire()
{
    if (fences_[next_]) {
        collect(next_);
    }
    FrameContext frame;
    frame.command_buffer = SDL_AcquireGPUCommandBuffer(gfx_.device);
    if (!frame.command_buffer) {
        throw std::runtime_error(std::string("no GPU command buffer: ") + SDL_GetError());
    }
    frame.swapchain_texture = targets_[next_]->color;
    return frame;
}

void OffscreenRing::submit(const FrameContext& frame)
{
    targets_[next_]->record_download(frame.command_buffer);
    fences_[next_] = SDL_SubmitGPUCommandBufferAndAcquireFence(frame.command_buffer);
    if (!fences_[next_]) {
        throw std::runtime_error(std::string("cannot submit a frame to the GPU: ") + SDL_GetError());
    }
    next_ = (next_ + 1) % targets_.size();
}

void OffscreenRing::flush()
{
    // The slot about to be reused holds the oldest frame.
    for (size_t i = 0; i < targets_.size(); ++i) {
        // With three slots and next_ at 1 the order is 1, 2, 0.
        const size_t slot = (next_ + i) % targets_.size();
        if (fences_[slot]) {
            collect(slot);
        }
    }
}

void OffscreenRing::collect(size_t slot)
{
    auto start = std::chrono::steady_clock::now();
    SDL_WaitForGPUFences(gfx_.device, true, &fences_[slot], 1);
    SDL_ReleaseGPUFence(gfx_.device, fences_[slot]);
    // Cleared before anything below can throw, so the destructor does not wait on a released
    // fence.
    fences_[slot] = nullptr;
    gpu_wait_seconds_ += seconds_since(start);
    start = std::chrono::steady_clock::now();
    std::vector<uint8_t> pixels;
    if (!targets_[slot]->read_pixels(pixels)) {
        throw std::runtime_error(std::string("cannot map a frame's pixels: ") + SDL_GetError());
    }
    if (order_ == Order::Rgba && bgra()) {
        OffscreenTarget::blue_first_to_rgba(pixels);
    }
    // The sink's own time falls outside both totals.
    read_back_seconds_ += seconds_since(start);
    sink_(std::move(pixels));
}
