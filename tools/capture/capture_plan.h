// What one run of pixora-capture renders, decided from its options and the
// demo's length before anything is drawn: the video's parts, whether worker
// processes render them, and whether this process draws at all. Plain
// values; any thread.
#pragma once

#include "capture_options.h"
#include "frame_ranges.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CapturePlan {
    // The video's parts: the one --frames names, else the video's split over
    // the jobs (one part for one job); none without a video.
    std::vector<FrameRange> parts;
    bool apart = false;       // worker processes render the parts
    bool here = false;        // this process draws: stills, a contact sheet or the video's one part
    uint64_t frames_here = 0; // the video frames this process draws
};

// The plan for a demo of `frames` frames, or nothing with the mistake in error
// (a usage error): a --frames past the video's end, or one of the upload
// encoding off a GOP's start.
std::optional<CapturePlan> plan_capture(const CaptureOptions& options, uint64_t frames, std::string& error);
