// How the capture spreads a video's frames over processes.
#include "frame_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SplitFrames, WholeGopsInOrderCoveringEveryFrame)
{
    struct Case {
        uint64_t frames;
        uint32_t jobs;
        std::vector<uint64_t> ends; // each part's end; the next starts there
    };
    const std::vector<Case> cases = {
        {1, 4, {1}}, // fewer GOPs than jobs: one part
        {30, 1, {30}},
        {31, 2, {30, 31}}, // the last part holds the odd frame
        {60, 2, {30, 60}},
        {61, 2, {30, 61}}, // three GOPs: 1 and 2
        {90, 2, {30, 90}},
        {120, 3, {30, 60, 120}},
        {3606, 2, {1800, 3606}}, // a whole demo at 60 fps
        {100, 64, {30, 60, 90, 100}},
    };
    for (const Case& c : cases) {
        const std::vector<FrameRange> ranges = split_frames(c.frames, c.jobs);
        ASSERT_EQ(ranges.size(), c.ends.size()) << c.frames << " frames, " << c.jobs << " jobs";
        uint64_t first = 0;
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].first, first) << c.frames << " frames, part " << i;
            EXPECT_EQ(ranges[i].end, c.ends[i]) << c.frames << " frames, part " << i;
            EXPECT_EQ(ranges[i].first % UPLOAD_GOP_FRAMES, 0u);
            first = ranges[i].end;
        }
        EXPECT_EQ(first, c.frames);
    }
}

} // namespace
