// Everything one capture process draws: the GPU on a hidden window, the demo
// on it, and the frames run through the run loop into a ring of offscreen
// targets; and a part of the video drawn with it and fed to ffmpeg. Main
// thread only.
#pragma once

#include "capture_options.h"
#include "frame_ranges.h"
#include "progress.h"

#include "demo/demo.h"
#include "engine/frame_target.h"
#include "gfx/gfx.h"
#include "sync_timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Renderer {
public:
    // The GPU on a hidden window and the demo on it; throws when they do not come up (start_gfx).
    static std::unique_ptr<Renderer> create(const CaptureOptions& options, std::unique_ptr<SyncTimer> timer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Runs the frames at the rows through a ring of `slots`, handing each frame's pixels on.
    void run(std::vector<double> rows, size_t slots, OffscreenRing::Order order, bool first_of_video,
             const OffscreenRing::Sink& sink);
    OffscreenRing& ring() { return *ring_; }
    double record_seconds() const { return record_seconds_; }

private:
    explicit Renderer(const CaptureOptions& options) : options_(options) { }

    const CaptureOptions& options_;
    Gfx gfx_;
    std::unique_ptr<Demo> demo_;
    std::unique_ptr<OffscreenRing> ring_;
    double record_seconds_ = 0.0;
};

// Renders frames first to end - 1 into a video of the picture alone; prints
// where the time went. False after a message when ffmpeg did not write it.
bool render_part(Renderer& renderer, const CaptureOptions& options, const std::string& ffmpeg, FrameRange range,
                 const std::string& output, Progress& progress, uint64_t& done);
