// The build's guard over the files it writes into the checkout: a file it
// wrote itself may be written again, a file something else wrote since (the
// demo's save, a copy) is named and left alone.
#include "choreography.h"
#include "generated_files.h"
#include "sync/device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The build's track file for the keys, as pixora-trackgen makes it.
GeneratedFile built(std::vector<TrackKey> keys)
{
    return track_files({{"cam.x", std::move(keys)}}, "naytos").front();
}

// The demo's save of the same track with other keys.
void demo_saves(std::vector<TrackKey> keys)
{
    const SyncTrack track{const_cast<char*>("cam.x"), keys.data(), static_cast<int32_t>(keys.size())};
    ASSERT_EQ(write_track_file(&track, "naytos_cam.x.track"), 0);
}

TEST(GeneratedFiles, WritesWhatItWroteAndRefusesWhatOthersWrote)
{
    const GeneratedFile first = built({{0, 1.0f, Hold}});
    const GeneratedFile second = built({{0, 2.0f, Linear}});
    struct Case {
        const char* what;
        std::function<void()> before; // what happened to the folder since the build wrote `first`
        bool refused;
    };
    const Case cases[] = {
        {"the file the build wrote", [] {}, false},
        {"the file gone", [] { std::filesystem::remove("naytos_cam.x.track"); }, false},
        {"the demo's save", [] { demo_saves({{4, 9.0f, Hold}}); }, true},
        {"a copy holding the new bytes already", [&] { write_file(second.name, second.bytes); }, false},
        {"the record lost", [] { std::filesystem::remove(GeneratedFiles::RECORD_NAME); }, true},
        {"the record garbled", [] { write_file(GeneratedFiles::RECORD_NAME, {'x', '\n', 0xFF}); }, true},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        ASSERT_TRUE(GeneratedFiles(".").write({first}).empty());
        c.before();
        GeneratedFiles files(".");
        const std::vector<std::string> foreign = files.foreign({second});
        EXPECT_EQ(!foreign.empty(), c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(foreign, std::vector<std::string>{"naytos_cam.x.track"}) << c.what;
            continue;
        }
        ASSERT_TRUE(files.write({second}).empty()) << c.what;
        EXPECT_EQ(file_bytes("naytos_cam.x.track"), second.bytes) << c.what;
        EXPECT_TRUE(GeneratedFiles(".").as_written(second.name)) << c.what << ": recorded for the next build";
    }
}

TEST(GeneratedFiles, AFileNoBuildWroteIsForeignUnlessItHoldsTheNewBytes)
{
    ScratchDir scratch;
    const GeneratedFile file = built({{0, 1.0f, Hold}});
    demo_saves({{0, 1.0f, Hold}});
    EXPECT_TRUE(GeneratedFiles(".").foreign({file}).empty()) << "the same keys: nothing is lost";
    EXPECT_FALSE(GeneratedFiles(".").as_written(file.name)) << "but no build wrote it";
    demo_saves({{0, 3.0f, Hold}});
    EXPECT_EQ(GeneratedFiles(".").foreign({file}).size(), 1u);
}

TEST(GeneratedFiles, AFileThatCannotBeWrittenIsNamedAndTheOthersAreStillWritten)
{
    ScratchDir scratch;
    std::filesystem::create_directory("naytos_cam.x.track");
    const GeneratedFile blocked = built({{0, 1.0f, Hold}});
    const GeneratedFile after = track_files({{"cam.y", {{0, 2.0f, Hold}}}}, "naytos").front();
    GeneratedFiles files(".");
    const std::vector<GeneratedFiles::Failure> failures = files.write({blocked, after});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "naytos_cam.x.track");
    EXPECT_NE(failures[0].message.find("cannot write ./naytos_cam.x.track ("), std::string::npos)
        << failures[0].message;
    EXPECT_EQ(file_bytes("naytos_cam.y.track"), after.bytes);
    EXPECT_TRUE(GeneratedFiles(".").as_written(after.name));
    EXPECT_FALSE(GeneratedFiles(".").as_written(blocked.name));
}

} // namespace
