// Writing keys back into the choreography text: what is read back is exactly
// what was written, and an edit changes only the lines it must, so a saved
// choreography stays the author's readable text.
#include "choreography.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace {

// Compares by position, so the order of tracks and of keys counts too. A failed size check returns
// before anything is indexed out of range, but it leaves only this helper: the calling test goes
// on.
void expect_same_tracks(const std::vector<ChoreographyTrack>& read, const std::vector<ChoreographyTrack>& written,
                        const std::string& text)
{
    ASSERT_EQ(read.size(), written.size()) << text;
    for (size_t t = 0; t < written.size(); ++t) {
        EXPECT_EQ(read[t].name, written[t].name) << text;
        ASSERT_EQ(read[t].keys.size(), written[t].keys.size()) << written[t].name << "\n" << text;
        for (size_t k = 0; k < written[t].keys.size(); ++k) {
            const TrackKey& a = read[t].keys[k];
            const TrackKey& b = written[t].keys[k];
            EXPECT_EQ(a.row, b.row) << text;
            // Compares the bits because == takes -0.0f and 0.0f for equal, and a lost sign would
            // pass unnoticed.
            EXPECT_EQ(std::bit_cast<uint32_t>(a.value), std::bit_cast<uint32_t>(b.value))
                << a.value << " read back for " << b.value << "\n" << text;
            EXPECT_EQ(a.interpolation, b.interpolation) << text;
        }
    }
}

// The whole choreography file as one string, found through the source directory and so independent
// of the working directory. A file that cannot be opened gives an empty string.
std::string shipped_text()
{
    std::ifstream file(PIXORA_SOURCE_DIR "/tools/trackgen/choreography.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ChoreographyRender, ReadsBackBitForBit)
{
    constexpr float MAX = std::numeric_limits<float>::max();
    constexpr float TINY = std::numeric_limits<float>::denorm_min();
    // Values that a careless number format would change: 0.1f and 20.999f have no exact binary
    // form, -0.0f has a sign to lose, and the largest, smallest normal and smallest subnormal
    // floats strain the exponent. 16777217.0f is already rounded to 16777216 by the compiler, as
    // floats that large are two apart. The rows run to both ends of the permitted range.
    const std::vector<ChoreographyTrack> tracks = {
        {"cam.x", {{0, -2.6f, Smoothstep}, {17, 0.1f, Linear}, {300, 20.999f, Quadratic}, {301, 0.5f, Hold}}},
        {"extremes", {{-40, -0.0f, Linear}, {-1, MAX, Hold}, {2, -MAX, Smoothstep}, {3, TINY, Quadratic},
                      {5, std::numeric_limits<float>::min(), Hold}, {7, 1e-7f, Linear}, {9, 16777217.0f, Hold}}},
        {"the_first_and_last_rows", {{-LAST_ROW, 1.0f, Hold}, {LAST_ROW, 2.0f, Linear}}},
        {"empty", {}},
    };
    // Into a new text, into the shipped one, and into one whose beats line the keys cut.
    for (const std::string& base : {std::string(), shipped_text(), std::string("beats cam.x 0 20 1 0\n")}) {
        // The tracks replace all keys of the base text, so tracks found only in the shipped text
        // must disappear. The beats line keys cam.x on rows 0 to 19, of which the new track has
        // only 0 and 17, with other values, so that line cannot survive whole.
        const std::string text = ChoreographyText(base).render(tracks);
        const ChoreographyText again(text);
        ASSERT_TRUE(again.errors().empty()) << again.errors().front() << "\n" << text;
        std::vector<ChoreographyTrack> with_keys;
        // A track without keys leaves no line to read back, so "empty" is left out of the
        // expectation while the others keep their order.
        for (const ChoreographyTrack& track : tracks) {
            if (!track.keys.empty()) {
                with_keys.push_back(track);
            }
        }
        expect_same_tracks(again.tracks(), with_keys, text);
    }
}

TEST(ChoreographyRender, TheShippedTextComesBackUnchanged)
{
    const std::string text = shipped_text();
    const ChoreographyText read(text);
    ASSERT_TRUE(read.errors().empty());
    // Compares text and not keys, so a respelt number, a moved comment or a lost blank line fails
    // as well.
    EXPECT_EQ(read.render(read.tracks()), text);
}

// A small text, an edit of its keys, and the whole text expected after it.
TEST(ChoreographyRender, AnEditChangesOnlyItsLines)
{
    // A bar is 8 rows and a beat 2, so 1:1 is row 0 and 3:1 is row 16; the beats line covers rows
    // 0 to 15. The last cam.x line comes after row 62 in the text though its row is lower, so the
    // lines are not in row order.
    const std::string text = "# intro\n"
                             "cam.x 1:1 -2.6 smoothstep  # from high above\n"
                             "cam.x 62 0.90 linear\n"
                             "\n"
                             "beats shake 1:1 3:1 0.05 0\n"
                             "cam.x 3:1 1 hold\n";
    struct Case {
        const char* what;
        const char* track;
        // The key on this row, if there is one, is taken out before the new key goes in; the new
        // key names the same row.
        int32_t row;
        std::optional<TrackKey> key; // empty: removed
        const char* expected;
    };
    // New keys on a beat are written as bar:beat (row 8 is 2:1), others as a plain row (63), and
    // hold, the default, is not spelt out. Editing row 6 splits the beats line in four: beats for
    // rows 0 to 5, the edited key at 1:4, the old off-beat key at row 7, and beats again from row
    // 8.
    const Case cases[] = {
        {"a value", "cam.x", 62, TrackKey{62, 0.75f, Linear},
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 62 0.75 linear\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"an interpolation keeps the value's text and the comment", "cam.x", 0, TrackKey{0, -2.6f, Hold},
         "# intro\ncam.x 1:1 -2.6  # from high above\ncam.x 62 0.90 linear\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"a new key on a beat, after the key before it", "cam.x", 8, TrackKey{8, 20.999f, Linear},
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 2:1 20.999 linear\ncam.x 62 0.90 linear\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"a new key between beats, as a row", "cam.x", 63, TrackKey{63, 2.0f, Hold},
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 62 0.90 linear\ncam.x 63 2\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"a new key before every other", "cam.x", -4, TrackKey{-4, 1.0f, Hold},
         "# intro\ncam.x -4 1\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 62 0.90 linear\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"a removed key", "cam.x", 62, std::nullopt,
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\n\nbeats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n"},
        {"a beat edited inside a beats line", "shake", 6, TrackKey{6, 0.5f, Linear},
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 62 0.90 linear\n\n"
         "beats shake 1:1 1:4 0.05 0\nshake 1:4 0.5 linear\nshake 7 0\nbeats shake 2:1 3:1 0.05 0\n"
         "cam.x 3:1 1 hold\n"},
        {"a new track at the end", "uliuli", 16, TrackKey{16, 3.0f, Quadratic},
         "# intro\ncam.x 1:1 -2.6 smoothstep  # from high above\ncam.x 62 0.90 linear\n\n"
         "beats shake 1:1 3:1 0.05 0\ncam.x 3:1 1 hold\n\nuliuli 3:1 3 quadratic\n"},
    };
    const ChoreographyText read(text);
    ASSERT_TRUE(read.errors().empty());
    for (const Case& c : cases) {
        // A fresh copy for each case: the edits do not add up, and every render starts from the
        // original text.
        std::vector<ChoreographyTrack> tracks = read.tracks();
        auto track = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.name == c.track; });
        if (track == tracks.end()) {
            // Takes the iterator that insert returns, because growing the vector may invalidate
            // the one from find_if.
            track = tracks.insert(tracks.end(), ChoreographyTrack{c.track, {}});
        }
        // Removing first makes a replacement and a new key the same step, and keeps two keys from
        // sharing a row, which the text format refuses.
        std::erase_if(track->keys, [&](const TrackKey& k) { return k.row == c.row; });
        if (c.key) {
            // Keeps the keys sorted by row: row 8 goes between rows 0 and 16 of cam.x.
            track->keys.insert(std::lower_bound(track->keys.begin(), track->keys.end(), c.row,
                                                [](const TrackKey& k, int32_t row) { return k.row < row; }),
                               *c.key);
        }
        const std::string written = read.render(tracks);
        EXPECT_EQ(written, c.expected) << c.what;
        // When the texts differ, this shows whether the keys differ too or only their spelling.
        expect_same_tracks(ChoreographyText(written).tracks(), ChoreographyText(c.expected).tracks(), c.what);
    }
}

// A bookmark or a fold written twice is the author's text: an unchanged document keeps both lines, and clearing it
// takes both away.
TEST(ChoreographyRender, ABookmarkOrFoldWrittenTwiceStaysAsWrittenUntilCleared)
{
    const std::string text = "cam.x 1:1 0\nbookmark 4:1\nfold cam\nbookmark 4:1\nfold cam\nbookmark 2:1\n";
    const ChoreographyText read(text);
    ASSERT_TRUE(read.errors().empty());
    EXPECT_EQ(read.render(read.tracks(), read.bookmarks(), read.folds()), text);
    // 2:1 is row 8, the one bookmark passed in. 4:1 is row 24, which is not in the list, so both
    // of its lines go, and the empty fold list removes both fold lines.
    EXPECT_EQ(read.render(read.tracks(), {8}, {}), "cam.x 1:1 0\nbookmark 2:1\n") << "2:1 kept, 4:1 and the fold cleared";
}

} // namespace
