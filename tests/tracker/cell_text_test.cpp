// What the grid shows: the text of a cell at a key and between keys, values
// with up to four decimals, and the curve view's braille.
#include "cell_text.h"
#include "curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

SyncTrack track_of(std::vector<TrackKey>& keys)
{
    return SyncTrack{const_cast<char*>("t"), keys.data(), static_cast<int32_t>(keys.size())};
}

TEST(CellText, KeysShowTheirValueAndSegmentsTheirGlyph)
{
    std::vector<TrackKey> keys = {{0, 1.0f, Linear},
                                  {4, 2.5f, Smoothstep},
                                  {8, -0.125f, Quadratic},
                                  {12, 3.0f, Hold},
                                  {16, 7.0f, static_cast<Interpolation>(9)},
                                  {20, 0.5f, Linear}};
    const SyncTrack t = track_of(keys);
    const struct {
        int32_t row;
        const char* text;
    } cases[] = {
        {-1, ""},                                     // before the first key
        {0, "1"},      {1, "\u2502"},  {3, "\u2502"}, // linear
        {4, "2.5"},    {5, "\u250a"},                 // smooth
        {8, "-0.125"}, {11, "\u254f"},                // ramp
        {12, "3"},     {13, ""},                      // hold shows nothing
        {16, "7"},     {17, "?"},                     // a number from a file the editor does not know
        {20, "0.5"},   {21, ""},       {100000, ""},  // after the last key, whatever its interpolation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cell_text(&t, c.row), c.text) << "row " << c.row;
    }
    SyncTrack empty{const_cast<char*>("e"), nullptr, 0};
    EXPECT_EQ(cell_text(&empty, 0), "");
}

TEST(CellText, ValuesHaveUpToFourDecimals)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{3.0, "3"},     {-2.5, "-2.5"},  {1.23456, "1.2346"},
                 {0.00004, "0"}, {-0.00004, "0"}, {1000000.0, "1000000"},
                 {-0.1, "-0.1"}, {NAN, "nan"},    {12.30001, "12.3"}};
    for (const auto& c : cases) {
        EXPECT_EQ(format_value(c.value), c.text) << c.value;
    }
}

// The braille dots of one character of a curve line, or 0 for a blank.
unsigned dots(const std::string& line, size_t cell)
{
    size_t at = 0;
    for (size_t i = 0; i < cell; ++i) {
        at += static_cast<unsigned char>(line[at]) < 0x80 ? 1 : 3;
    }
    if (line[at] == ' ') {
        return 0;
    }
    const auto b = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(line[at + i])); };
    return (((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)) - 0x2800;
}

TEST(Curve, RisingLineRunsFromTheLeftEdgeToTheRightEdge)
{
    std::vector<TrackKey> keys = {{0, 0.0f, Linear}, {4, 1.0f, Hold}};
    const SyncTrack t = track_of(keys);
    const std::vector<std::string> lines = curve_lines(&t, 0, 5, 4);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(dots(lines[0], 0) & 0x01, 0x01u) << "row 0 starts at the smallest value, top left dot";
    EXPECT_EQ(dots(lines[0], 3), 0u);
    EXPECT_EQ(dots(lines[4], 3), 0x08u | 0x10u | 0x20u | 0x80u) << "row 4 holds the largest value, right edge";
    EXPECT_EQ(dots(lines[4], 0), 0u);
}

TEST(Curve, FlatOrBrokenValuesStandInTheMiddleWithoutFailing)
{
    std::vector<TrackKey> flat = {{0, 2.0f, Linear}};
    const SyncTrack t = track_of(flat);
    for (const std::string& line : curve_lines(&t, 0, 3, 3)) {
        EXPECT_EQ(dots(line, 0), 0u);
        EXPECT_NE(dots(line, 1), 0u);
        EXPECT_EQ(dots(line, 2), 0u);
    }
    std::vector<TrackKey> broken = {{0, NAN, Linear}, {2, INFINITY, Linear}, {4, 1.0f, Hold}};
    const SyncTrack b = track_of(broken);
    EXPECT_EQ(curve_lines(&b, 0, 6, 5).size(), 6u);
    EXPECT_TRUE(curve_lines(&b, 0, 0, 5).empty());
}

} // namespace
