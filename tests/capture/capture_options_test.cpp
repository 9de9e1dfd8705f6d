// pixora-capture's command line and its progress lines, without a GPU.
#include "capture_options.h"
#include "progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Exercises the option parser and the progress-line rule as plain function calls, so no process,
// file or clock is involved. Accepted command lines go through one helper, which also checks that
// options come back exactly when the error text is empty; the tests then compare single fields.
// Refused ones call the parser directly, because they need the error text itself. The progress
// test passes the total, the previous and current counts and the elapsed time as numbers, so no
// waiting is needed.
std::optional<CaptureOptions> parse(const std::vector<std::string>& arguments)
{
    std::string error;
    auto options = parse_capture_options(arguments, error);
    // A mismatch is recorded without stopping the test, so callers still assert that the optional
    // holds a value before they read it.
    EXPECT_EQ(options.has_value(), error.empty()) << error;
    return options;
}

TEST(CaptureOptions, ReadsEveryOptionAndDefaultsToAVideo)
{
    const auto plain = parse({});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->video, DEFAULT_VIDEO);
    EXPECT_EQ(plain->width, 1920u);

    const auto options = parse({"--rate", "30", "--size", "960x540", "--at", "12.5s", "--at", "200r", "--grid", "4x3",
                                "--contact-sheet", "sheet.png", "--duration", "7.5"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->rate, 30u);
    EXPECT_EQ(options->width, 960u);
    EXPECT_EQ(options->height, 540u);
    // A repeated --at adds a moment instead of replacing the last one, and the order given is
    // kept.
    ASSERT_EQ(options->moments.size(), 2u);
    EXPECT_DOUBLE_EQ(options->moments[0].seconds, 12.5);
    EXPECT_EQ(options->moments[0].label, "12.5s");
    EXPECT_DOUBLE_EQ(options->moments[1].seconds, 50.0); // 4 rows a second
    EXPECT_EQ(options->sheet_columns, 4u);
    EXPECT_EQ(options->sheet_rows, 3u);
    EXPECT_DOUBLE_EQ(options->max_seconds, 7.5);
    EXPECT_EQ(options->video, ""); // stills and a sheet asked for: no video unless named
}

TEST(CaptureOptions, PartsJoinsAndCounts)
{
    const auto part = parse({"--frames", "30:60", "--video", "part.mp4", "--upload"});
    ASSERT_TRUE(part && part->frames);
    EXPECT_EQ(part->frames->first, 30u);
    // The end is exclusive: 30:60 covers frames 30 to 59, so 0:30 and 30:60 meet without a gap or
    // a repeat.
    EXPECT_EQ(part->frames->end, 60u);
    EXPECT_EQ(part->encoding, VideoEncoding::Upload);

    const auto join = parse({"--join", "a.mp4", "b.mp4", "--video", "whole.mp4"});
    ASSERT_TRUE(join);
    ASSERT_EQ(join->join.size(), 2u);
    // Only the file name is compared, which leaves the parser free to change the folder part of
    // the path.
    EXPECT_EQ(std::filesystem::path(join->join[1]).filename(), "b.mp4");

    const auto count = parse({"--count", "--rate", "30"});
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->count);
    EXPECT_EQ(count->video, ""); // counting writes nothing

    const auto jobs = parse({"--jobs", "3"});
    ASSERT_TRUE(jobs);
    EXPECT_EQ(jobs->jobs, 3u);
    // Without --jobs the test fixes no exact number, only that there is at least one.
    EXPECT_GE(parse({})->jobs, 1u);
}

TEST(CaptureOptions, RefusesEveryBadValue)
{
    // Every inner list needs at least one string, since the failure message reads its first and
    // last. Rows testing a malformed range also name a video, so the missing name cannot be what
    // gets them refused.
    const std::vector<std::vector<std::string>> mistakes = {
        {"--rate", "0"},
        {"--rate", "241"},
        {"--rate", "60fps"},
        {"--size", "961x540"},
        {"--size", "8x8"},
        {"--size", "960"},
        {"--size", "2x"},
        {"--size", "10000x540"},
        {"--at", "12"},
        {"--at", "-1s"},
        {"--at", "nans"},
        {"--at", "s"},
        {"--grid", "21x20"},
        {"--grid", "0x5"},
        {"--duration", "0"},
        {"--duration", "-3"},
        {"--duration", "1e9"},
        {"--duration", "nan"},
        {"--duration", "inf"},
        {"--video", ""},
        {"--frames", ""},
        {"--video"},
        {"--bogus"},
        {"stray-argument"},
        {"--jobs", "0"},
        {"--jobs", "65"},
        // A part is a range A:B with A below B, of a named video, and nothing else.
        {"--frames", "5:5", "--video", "p.mp4"},
        {"--frames", "7", "--video", "p.mp4"},
        {"--frames", "-1:30", "--video", "p.mp4"},
        {"--frames", "0:30"},
        {"--frames", "0:30", "--video", "p.mp4", "--jobs", "2"},
        {"--frames", "0:30", "--video", "p.mp4", "--at", "1s"},
        {"--frames", "0:30", "--video", "p.mp4", "--join", "a.mp4"},
        {"--join", "a.mp4"},
        {"--count", "--video", "v.mp4"},
        {"--count", "--contact-sheet", "s.png"},
    };
    for (const auto& arguments : mistakes) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // check for this one.
        std::string error;
        EXPECT_FALSE(parse_capture_options(arguments, error)) << arguments[0] << " ... " << arguments.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(Progress, OffATerminalALineEveryTenthOrEveryFiveSeconds)
{
    // Crossing into the next tenth is due; staying inside one is not, until 5 s pass.
    EXPECT_TRUE(Progress::line_due(1000, 99, 100, 1s));
    // With a total of 1000 a tenth is 100 units: 100 and 199 both lie in the second tenth, and 4 s
    // is too short.
    EXPECT_FALSE(Progress::line_due(1000, 100, 199, 4s));
    // Five seconds exactly is already enough, even for a single unit of progress.
    EXPECT_TRUE(Progress::line_due(1000, 100, 101, 5s));
    // The last unit always closes with a line; fewer units than ten still give a line each.
    EXPECT_TRUE(Progress::line_due(1000, 990, 1000, 0s));
    // Of 3 units, going from 1 to 2 moves from 33% to 66%, which crosses a tenth.
    EXPECT_TRUE(Progress::line_due(3, 1, 2, 0s));
}

} // namespace
