// The capture's frames as the run loop's source: the demo drawn at a list of
// rows of its clock, one frame each, in order. Each row is set outright, never
// reached by adding steps, so a frame is the same whichever process, or
// machine, draws it: frame k of a video at rate r is row k × rows per second / r.
// Main thread.
#pragma once

#include "demo/demo.h"
#include "engine/run_loop.h"

#include <cstdint>
#include <vector>

class CaptureFrames final : public FrameSource {
public:
    CaptureFrames(Demo& demo, std::vector<double> rows) : demo_(demo), rows_(std::move(rows)) { }

    // The rows of frames first to end - 1 of a video at the rate.
    static std::vector<double> video_rows(uint64_t first, uint64_t end, uint32_t rate);

    void advance(double) override { demo_.timer->row = rows_[next_]; }
    void record(double dt, FrameContext& frame) override
    {
        demo_.record(dt, frame);
        ++next_;
    }
    bool finished() const override { return next_ >= rows_.size(); }

private:
    Demo& demo_;
    std::vector<double> rows_;
    size_t next_ = 0;
};
