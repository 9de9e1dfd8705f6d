// How the capture spreads a video's frames over processes, and what one run
// renders where.
#include "capture_plan.h"
#include "frame_ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

// The plan of a run from its command line, for a demo of 3606 frames.
TEST(CapturePlan, PartsWorkersAndWhatThisProcessDraws)
{
    struct Case {
        std::vector<std::string> arguments;
        size_t parts;
        bool apart;
        bool here;
        uint64_t frames_here;
        const char* mistake; // empty: a plan
    };
    const std::vector<Case> cases = {
        {{"--video", "v.mp4", "--jobs", "1"}, 1, false, true, 3606, ""},
        {{"--video", "v.mp4", "--jobs", "2"}, 2, true, false, 0, ""},
        {{"--video", "v.mp4", "--jobs", "2", "--at", "3s"}, 2, true, true, 0, ""}, // the still here, the video apart
        {{"--at", "3s", "--contact-sheet", "s.png"}, 0, false, true, 0, ""},
        {{"--video", "v.mp4", "--frames", "60:120"}, 1, false, true, 60, ""},
        {{"--video", "v.mp4", "--frames", "3600:3607"}, 0, false, false, 0, "has only 3606 frames"},
        {{"--video", "v.mp4", "--upload", "--frames", "45:90"}, 0, false, false, 0, "multiple of 30 frames"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<CaptureOptions> options = parse_capture_options(c.arguments, error);
        std::string name;
        for (const std::string& argument : c.arguments) {
            name += argument + " ";
        }
        ASSERT_TRUE(options) << name << ": " << error;
        const std::optional<CapturePlan> plan = plan_capture(*options, 3606, error);
        if (*c.mistake) {
            EXPECT_FALSE(plan) << name;
            EXPECT_NE(error.find(c.mistake), std::string::npos) << name << ": " << error;
            continue;
        }
        ASSERT_TRUE(plan) << name << ": " << error;
        EXPECT_EQ(plan->parts.size(), c.parts) << name;
        EXPECT_EQ(plan->apart, c.apart) << name;
        EXPECT_EQ(plan->here, c.here) << name;
        EXPECT_EQ(plan->frames_here, c.frames_here) << name;
    }
}

} // namespace
