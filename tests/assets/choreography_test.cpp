// The choreography text, and the demo's shipped choreography played through the
// same curve maths the demo uses: it must end the demo, show both streams in
// time with the music, and keep the camera in the room and off the origin.
#include "choreography.h"
#include "demo_content.h"
#include "demo_tracks.h"
#include "sync/device.h"
#include "sync/track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using demo_content::BEATS_PER_BAR;
using demo_content::ROWS_PER_BEAT;

TEST(ChoreographyText, LinesBecomeKeysOrNamedMistakes)
{
    struct Case {
        const char* text;
        const char* error; // empty: parses, with `keys` keys in the first track
        size_t keys;
    };
    const Case cases[] = {
        {"cam.x 12 1.5 linear # comment\n\n  # only a comment\n", "", 1},
        {"cam.x 3:2 1.5\ncam.x 0 0", "", 2},
        {"beats shake 1:1 2:1 0.3 0", "", 8},
        {"cam.x 12", "1: expected <track> <when> <value>", 0},
        {"\n\ncam.x", "3: expected", 0},
        {"cam.x 2:5 1", "1: '2:5' is neither a row nor bar:beat", 0},
        {"cam.x 0:1 1", "'0:1' is neither", 0},
        {"cam.x 1x 1", "'1x' is neither", 0},
        {"cam.x 4 one", "'one' is not a number", 0},
        {"cam.x 4 nan", "'nan' is not a number", 0},
        {"cam.x 4 1 bouncy", "'bouncy' is not hold, linear, smoothstep or quadratic", 0},
        {"cam.x 4 1 linear extra", "expected", 0},
        {"cam.x 4 1\ncam.x 4 2", "2: cam.x already has a key at row 4", 0},
        {"beats shake 2:1 1:1 0.3 0", "is not a span of rows", 0},
        {"beats shake 1:1 2:1 0.3", "expected beats", 0},
        {"shake 1 0.5\nbeats shake 0 4 0.3 0", "already has a key at row 1", 0},
        {"cam.x 268435457:1 1", "is neither", 0},
        {"cam.x 4 +0.5", "", 1},
        // Rows past the last one a demo plays ask for absurd work, whatever the line.
        {"cam.x 99999 1\ncam.x -99999 1", "", 2},
        {"cam.x 100000 1", "1: '100000' is past the last row a demo plays, 99999", 0},
        {"cam.x -100000 1", "'-100000' is past the last row", 0},
        {"cam.x 12500:4 1\ncam.x 12501:1 2", "2: '12501:1' is past the last row", 0},
        {"bookmark 2147483647", "'2147483647' is past the last row", 0},
        {"beats shake 99990 99999 1 0", "", 10},
        {"x 0 1\nbeats bombtrack 0 2147483647 1 0", "2: '2147483647' is past the last row", 0},
        {"beats shake -2147483648 0 1 0", "'-2147483648' is past the last row", 0},
        {"\f\f\nx 0 1\n\v", "", 1}, // white space of every kind is a blank line
    };
    for (const Case& c : cases) {
        const ChoreographyText result(c.text);
        if (*c.error == '\0') {
            EXPECT_TRUE(result.errors().empty()) << c.text << " -> " << result.errors().front();
            ASSERT_FALSE(result.tracks().empty()) << c.text;
            EXPECT_EQ(result.tracks()[0].keys.size(), c.keys) << c.text;
        } else {
            ASSERT_EQ(result.errors().size(), 1u) << c.text;
            EXPECT_NE(result.errors()[0].find(c.error), std::string::npos) << c.text << " -> " << result.errors()[0];
        }
    }
}

TEST(ChoreographyText, ATextMakesAtMostMaxKeys)
{
    // Each line a beat on every row from the first to the last a text may name.
    std::string text;
    const size_t per_line = 2 * static_cast<size_t>(LAST_ROW);
    const size_t lines = MAX_KEYS / per_line + 1;
    for (size_t i = 0; i < lines; ++i) {
        text += "beats t" + std::to_string(i) + " " + std::to_string(-LAST_ROW) + " " + std::to_string(LAST_ROW) +
            " 1 0\n";
    }
    const ChoreographyText all(text);
    ASSERT_EQ(all.errors().size(), 1u);
    EXPECT_EQ(all.errors()[0],
              std::to_string(lines) + ": the text makes more than " + std::to_string(MAX_KEYS) + " keys");
    const ChoreographyText fewer(text.substr(0, text.rfind("beats")));
    EXPECT_TRUE(fewer.errors().empty());
    EXPECT_EQ(fewer.tracks().size(), lines - 1);
}

TEST(ChoreographyText, BarsAndBeatsAreRowsAndBeatsPulse)
{
    const ChoreographyText result("cam.x 17:1 1 linear\ncam.x 3:2 0\nbeats s 2:3 2:4 0.5 0.1");
    ASSERT_EQ(result.tracks().size(), 2u);
    const auto& keys = result.tracks()[0].keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].row, 18); // bar 3, beat 2, sorted before bar 17
    EXPECT_EQ(keys[1].row, 128);
    EXPECT_EQ(keys[1].interpolation, Linear);
    const auto& pulse = result.tracks()[1].keys;
    ASSERT_EQ(pulse.size(), 2u);
    EXPECT_EQ(pulse[0].row, 12);
    EXPECT_EQ(pulse[0].value, 0.5f);
    EXPECT_EQ(pulse[0].interpolation, Linear);
    EXPECT_EQ(pulse[1].row, 13);
    EXPECT_EQ(pulse[1].value, 0.1f);
    EXPECT_EQ(pulse[1].interpolation, Hold);
}

std::string text_of(const char* path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::set<std::string> DEMO_TRACKS(demo_content::TRACK_NAMES.begin(), demo_content::TRACK_NAMES.end());

// The tracks the choreography keys that a demo reading `read` would not: their keys would reach nothing. A track
// the demo reads and the text does not key is no fault: it reads 0.
std::string tracks_not_read(const std::vector<ChoreographyTrack>& keyed, const std::set<std::string>& read)
{
    std::string names;
    for (const ChoreographyTrack& track : keyed) {
        if (!read.contains(track.name)) {
            names += (names.empty() ? "" : " ") + track.name;
        }
    }
    return names;
}

// The shipped choreography, each track sampled through value_at as the demo does.
class ShippedChoreography : public testing::Test {
protected:
    void SetUp() override
    {
        const ChoreographyText read(text_of(PIXORA_SOURCE_DIR "/tools/trackgen/choreography.txt"));
        ASSERT_TRUE(read.errors().empty()) << read.errors().front();
        choreography = read.tracks();
        for (ChoreographyTrack& track : choreography) {
            tracks[track.name] = SyncTrack{nullptr, track.keys.data(), static_cast<int32_t>(track.keys.size())};
        }
        ASSERT_EQ(tracks_not_read(choreography, DEMO_TRACKS), "") << "keyed, but the demo reads no such track";
    }

    double value(const std::string& name, double row) const { return value_at(&tracks.at(name), row); }

    std::vector<ChoreographyTrack> choreography;
    std::map<std::string, SyncTrack> tracks;
};

constexpr double MUSIC_END_ROW = 384.0; // 96 s at 4 rows a second
constexpr double STEP = 0.125;

TEST_F(ShippedChoreography, EndsTheDemoJustAfterTheMusic)
{
    double end = -1.0;
    for (double row = 0.0; row < 480.0 && end < 0.0; row += STEP) {
        if (value("exit", row) == 1.0) {
            end = row;
        }
    }
    EXPECT_GE(end, MUSIC_END_ROW);
    EXPECT_LE(end, MUSIC_END_ROW + 8.0);
}

TEST_F(ShippedChoreography, StreamsInAndOutDuringTheirSections)
{
    // Stream-in is bars 17 to 28, stream-out bars 31 to 42; each phase stays in its range there and only there.
    const struct {
        double first_row, last_row, phase;
    } streams[] = {{128.0, 223.0, 20.0}, {240.0, 335.0, 40.0}};
    for (double row = 0.0; row < MUSIC_END_ROW; row += STEP) {
        const double phase = value("phase", row);
        bool inside = false;
        for (const auto& s : streams) {
            if (row >= s.first_row && row < s.last_row + 1.0) {
                inside = true;
                EXPECT_GE(phase, s.phase) << "row " << row;
                EXPECT_LT(phase, s.phase + 1.0) << "row " << row;
            }
        }
        if (!inside) {
            EXPECT_TRUE(std::floor(phase) != 20.0 && std::floor(phase) != 40.0) << "row " << row;
        }
    }
    // Every object has gone in, or out, by the section's end.
    for (const auto& s : streams) {
        EXPECT_NEAR(value("phase", s.last_row), s.phase + 0.999, 1e-6);
    }
}

// The camera moves and cuts with the music: each key of the eye's tracks stands on a bar line, or on the row just
// before one where it holds the end of a move until the cut on that bar line.
TEST_F(ShippedChoreography, MovesAndCutsTheCameraOnBarLines)
{
    const int32_t bar = ROWS_PER_BEAT * BEATS_PER_BAR;
    for (const char* name : {"cam.x", "cam.y", "uliuli"}) {
        for (const ChoreographyTrack& track : choreography) {
            if (track.name != name) {
                continue;
            }
            for (const TrackKey& key : track.keys) {
                const bool on_bar = key.row % bar == 0;
                const bool held_into_cut = (key.row + 1) % bar == 0 && key.interpolation == Hold;
                EXPECT_TRUE(on_bar || held_into_cut)
                    << name << " has a key at row " << key.row << ", off the bar lines (every " << bar << " rows)";
            }
        }
    }
}

// The demo ends on a composed picture: the camera has come to rest a bar before the end and holds it.
TEST_F(ShippedChoreography, EndsOnAStillPicture)
{
    double end = 0.0;
    while (value("exit", end) != 1.0 && end < 480.0) {
        end += STEP;
    }
    const double still_from = end - ROWS_PER_BEAT * BEATS_PER_BAR;
    for (const char* name : {"cam.x", "cam.y", "uliuli"}) {
        for (double row = still_from; row <= end; row += STEP) {
            EXPECT_EQ(value(name, row), value(name, still_from)) << name << " still moves at row " << row;
        }
    }
}

TEST_F(ShippedChoreography, KeepsTheCameraInTheOpenRoomAndTheDoorOnItsHinge)
{
    for (double row = 0.0; row <= 400.0; row += STEP) {
        const double x = value("cam.x", row);
        const double y = value("cam.y", row);
        const double z = value("uliuli", row);
        EXPECT_GT(std::sqrt(x * x + y * y + z * z), 1.8) << "row " << row << ": inside the machine";
        EXPECT_FALSE(x == 0.0 && y == 0.0) << "row " << row;
        if (y > -2.5) { // over the floor: within the walls and under the ceiling
            EXPECT_LT(std::fabs(x), 2.9) << "row " << row;
            EXPECT_LT(y, 1.9) << "row " << row;
            EXPECT_GT(z, -0.6) << "row " << row;
            EXPECT_LT(z, 2.4) << "row " << row;
        }
        const double door = value("luukku_rot", row);
        EXPECT_LE(door, 0.0) << "row " << row << ": the door swings into the cabinet";
        EXPECT_GE(door, -2.3) << "row " << row << ": the door swings through the cabinet's side";
        const double shake = value("shake_intensity", row);
        EXPECT_GE(shake, 0.0) << "row " << row;
        EXPECT_LE(shake, 1.0) << "row " << row;
    }
}

// Against a track list of one more track (an author's new one, not keyed yet) or one fewer, the text passes or the
// track is named.
TEST_F(ShippedChoreography, KeysOnlyTracksTheDemoReads)
{
    std::set<std::string> one_more = DEMO_TRACKS;
    one_more.insert("fov");
    std::set<std::string> one_fewer = DEMO_TRACKS;
    one_fewer.erase("luukku_rot");
    EXPECT_EQ(tracks_not_read(choreography, one_more), "");
    EXPECT_EQ(tracks_not_read(choreography, one_fewer), "luukku_rot");
}

// What the README's track table and the choreography's own header say of the tracks, against the demo's list: each
// lists every track it reads, and no other.
TEST(TrackDocs, TheTrackTableAndTheChoreographysHeaderListTheDemosTracks)
{
    struct Place {
        const char* file;
        const char* first_line; // the line the list starts after
        std::regex entry;       // a line of the list, its first group the track names in it
        std::regex name;        // a name in that group
    };
    const Place places[] = {
        {PIXORA_SOURCE_DIR "/README.md", "| Track |", std::regex(R"(^\| ([^|]*) \|.*)"), std::regex(R"(`([^`]+)`)")},
        {PIXORA_SOURCE_DIR "/tools/trackgen/choreography.txt", "# The tracks, each read every frame",
         std::regex(R"(^#   (\S+( \S+)*)  .*)"), std::regex(R"((\S+))")},
    };
    for (const Place& place : places) {
        std::istringstream lines(text_of(place.file));
        std::string line;
        while (std::getline(lines, line) && !line.starts_with(place.first_line)) {
        }
        std::set<std::string> listed;
        std::smatch entry;
        while (std::getline(lines, line) && (line.starts_with("|") || line.starts_with("#  "))) {
            if (!std::regex_match(line, entry, place.entry)) {
                continue; // a line that goes on with the one before
            }
            const std::string names = entry[1];
            for (std::sregex_iterator n(names.begin(), names.end(), place.name), end; n != end; ++n) {
                listed.insert((*n)[1]);
            }
        }
        EXPECT_EQ(listed, DEMO_TRACKS) << place.file << " lists other tracks than src/content.cmake";
    }
}

TEST_F(ShippedChoreography, TheBuildWroteItIntoTheTrackFiles)
{
    // The tests run in the repository root, where the build writes the files.
    SyncDevice* device = create_sync_device("naytos");
    ASSERT_NE(device, nullptr);
    for (const auto& [name, expected] : tracks) {
        const SyncTrack* read = get_track(device, name.c_str());
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->key_count, expected.key_count) << name;
        for (int32_t i = 0; i < read->key_count; ++i) {
            EXPECT_EQ(read->keys[i].row, expected.keys[i].row) << name;
            EXPECT_EQ(read->keys[i].value, expected.keys[i].value) << name;
            EXPECT_EQ(read->keys[i].interpolation, expected.keys[i].interpolation) << name;
        }
    }
    destroy_sync_device(device);
}

} // namespace
