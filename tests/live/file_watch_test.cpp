// The hot-reload file watch: an edit is reported once, a file that goes away
// and comes back is reported on its return, an untouched file never.
#include "file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

TEST(FileWatch, ReportsEditsOnceAndReturnsAfterRemoval)
{
    const fs::path folder = fs::temp_directory_path() / ("pixora-file-watch-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path edited = folder / "edited.frag";
    const fs::path still = folder / "still.vert";
    const fs::path absent = folder / "absent.glb";
    write(edited, "one");
    write(still, "same");
    FileWatch watch({edited.string(), still.string(), absent.string()});
    EXPECT_TRUE(watch.changed().empty());

    // Same size, other time: an editor that writes within the same second still counts.
    write(edited, "two");
    fs::last_write_time(edited, fs::last_write_time(edited) + std::chrono::seconds(1));
    EXPECT_EQ(watch.changed(), std::vector<std::string>{edited.string()});
    EXPECT_TRUE(watch.changed().empty());

    fs::remove(edited);
    EXPECT_TRUE(watch.changed().empty());
    write(edited, "three");
    write(absent, "new");
    EXPECT_EQ(watch.changed(), (std::vector<std::string>{edited.string(), absent.string()}));
    fs::remove_all(folder);
}

} // namespace
