// Where the run loop's frames are drawn and what becomes of them: the
// window's swapchain, presented on submission (Gfx::acquire_frame and
// submit_frame), or a ring of offscreen colour textures (drawn large and
// filtered down, if asked) whose pixels are read back to memory and handed,
// in frame order, to a callback, while later frames render. Main thread.
#pragma once

#include "gfx/gfx.h"
#include "gfx/offscreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    // A command buffer and the texture to draw into; all null when there is none this frame.
    virtual FrameContext acquire() = 0;
    virtual void submit(const FrameContext& frame) = 0;
};

class SwapchainTarget final : public FrameTarget {
public:
    explicit SwapchainTarget(Gfx& gfx) : gfx_(gfx) { }
    FrameContext acquire() override { return gfx_.acquire_frame(); }
    void submit(const FrameContext& frame) override { gfx_.submit_frame(frame); }

private:
    Gfx& gfx_;
};

class OffscreenRing final : public FrameTarget {
public:
    // The pixels of each frame, top row first: RGBA, or in the textures' own
    // byte order (bgra()) when the ring is made to leave them so.
    using Sink = std::function<void(std::vector<uint8_t> pixels)>;
    enum class Order { Rgba, Texture };

    // Pictures of width x height; with a factor above 1 each is drawn at factor
    // times the size and filtered down on the GPU (the depth texture must be
    // that large).
    OffscreenRing(Gfx& gfx, Uint32 width, Uint32 height, size_t slots, Order order, Sink sink, Uint32 factor = 1);
    ~OffscreenRing() override;
    OffscreenRing(const OffscreenRing&) = delete;
    OffscreenRing& operator=(const OffscreenRing&) = delete;

    // Waits for the slot the frame goes into to be free, handing its pixels on first.
    FrameContext acquire() override;
    // Records the read-back and submits without waiting.
    void submit(const FrameContext& frame) override;
    // Hands on the pixels of every frame still on the GPU.
    void flush();
    // True when the pixels are stored blue first (B8G8R8A8), false for R8G8B8A8.
    bool bgra() const;
    // The seconds spent waiting for the GPU and copying pixels out, so far.
    double gpu_wait_seconds() const { return gpu_wait_seconds_; }
    double read_back_seconds() const { return read_back_seconds_; }

private:
    void collect(size_t slot);

    Gfx& gfx_;
    Order order_;
    Sink sink_;
    std::unique_ptr<Downsampler> downsampler_; // with a factor above 1
    std::vector<std::unique_ptr<OffscreenTarget>> targets_;
    std::vector<SDL_GPUFence*> fences_;
    size_t next_ = 0;
    double gpu_wait_seconds_ = 0.0;
    double read_back_seconds_ = 0.0;
};
