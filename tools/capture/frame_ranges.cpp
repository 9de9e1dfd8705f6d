/*
 * Cuts a video into consecutive parts at GOP boundaries for separate rendering.
 */
#include "frame_ranges.h"

#include <algorithm>
#include <cassert>

std::vector<FrameRange> split_frames(uint64_t frames, uint32_t jobs)
{
    assert(jobs > 0);
    const uint64_t gops = (frames + UPLOAD_GOP_FRAMES - 1) / UPLOAD_GOP_FRAMES;
    const uint64_t parts = std::min<uint64_t>(jobs, gops);
    std::vector<FrameRange> ranges;
    for (uint64_t i = 0, first = 0; i < parts; ++i) {
        // 100 frames for 3 jobs: 4 GOPs give the ends 30, 60 and min(100, 120).
        const uint64_t end = std::min(frames, gops * (i + 1) / parts * UPLOAD_GOP_FRAMES);
        ranges.push_back({first, end});
        first = end;
    }
    return ranges;
}
