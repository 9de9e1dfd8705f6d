/*
 * Runs the track store against real files in a scratch working directory, so relative names such
 * as "naytos_cam.x.track" land there. Keys go in through put_key, out through save_all_tracks, and
 * come back when another device first asks for the track. Failures are provoked with replaced open
 * functions, blocked paths, a file size limit and damaged bytes, then judged by return code,
 * stderr text and what is left on disk. Since a device keeps a track once it has been asked for,
 * the order of writing a file and calling get_track decides what each test sees.
 */
#include "support/scratch_dir.h"
#include "sync/device.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A device in a private working directory.
class TrackFiles : public ::testing::Test {
protected:
    // Declared before the device, so the directory exists first; the destructor body then frees
    // the device before this member goes.
    ScratchDir scratch;
    SyncDevice* device = create_sync_device("naytos");

    ~TrackFiles() override { destroy_sync_device(device); }

    // get_track comes first, so a file already present for that name is loaded before these keys
    // are added. A refused key is reported but does not stop the rest.
    SyncTrack* track_with(const char* name, std::initializer_list<TrackKey> keys)
    {
        SyncTrack* track = get_track(device, name);
        for (const TrackKey& key : keys) {
            EXPECT_EQ(put_key(track, key), 0);
        }
        return track;
    }
};

// Little-endian layout: a 4-byte count, then 9 bytes a key (int32 row, float value, interpolation
// byte), here 4 + 2 * 9 = 22 bytes. The float 1.0 is 0x3F800000, stored as 00 00 80 3F.
const Bytes EXAMPLE_FILE = {0x02, 0x00, 0x00, 0x00,                                // count
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x01,  // 0, 1.0, Linear
                            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xC0, 0x00}; // 16, -2.5, Hold

void expect_example_keys(const SyncTrack* track)
{
    // The assertion leaves this helper before keys[0] and keys[1] are touched if the count is
    // wrong; the calling test goes on.
    ASSERT_EQ(track->key_count, 2);
    EXPECT_EQ(track->keys[0].row, 0);
    EXPECT_EQ(track->keys[0].value, 1.0f);
    EXPECT_EQ(track->keys[0].interpolation, Linear);
    EXPECT_EQ(track->keys[1].row, 16);
    EXPECT_EQ(track->keys[1].value, -2.5f);
    EXPECT_EQ(track->keys[1].interpolation, Hold);
}

TEST_F(TrackFiles, WritesTheExampleFileAndReadsItBack)
{
    // Row 16 is put before row 0 on purpose: the saved bytes must be in row order, whatever order
    // the keys arrived in.
    track_with("cam.x", {{16, -2.5f, Hold}, {0, 1.0f, Linear}});
    ASSERT_EQ(save_all_tracks(device), 0);
    EXPECT_EQ(file_bytes("naytos_cam.x.track"), EXAMPLE_FILE);

    // A second device has no keys in memory, so what it returns can only come from the file.
    SyncDevice* reader = create_sync_device("naytos");
    expect_example_keys(get_track(reader, "cam.x"));
    destroy_sync_device(reader);
}

TEST_F(TrackFiles, MissingFileOrCountZeroGivesEmptyTrack)
{
    const SyncTrack* missing = get_track(device, "absent");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->key_count, 0);
    EXPECT_EQ(value_at(missing, 3.0), 0.0);

    write_file("naytos_zero.track", {0, 0, 0, 0});
    SyncTrack* zero = get_track(device, "zero");
    EXPECT_EQ(zero->key_count, 0);
    // A count of zero is a successful load and returns 0, unlike a missing file, which returns -1
    // although both leave the track empty.
    EXPECT_EQ(load_track_file(device, zero), 0);
}

// Kept at namespace scope because the device takes a plain function for opening, which cannot
// capture a test's local counter.
int opens = 0;
FILE* counting_open(const char* path, const char* mode)
{
    ++opens;
    return std::fopen(path, mode);
}

TEST_F(TrackFiles, TrackIsReadOnlyWhenFirstAskedFor)
{
    write_file("naytos_cam.x.track", EXAMPLE_FILE);
    opens = 0;
    // The replacement must be in place before the first get_track, or that one open would go
    // uncounted.
    device->file_functions.open = counting_open;
    SyncTrack* first = get_track(device, "cam.x");
    // The file now holds no keys, so a second read would show up as an empty track as well as a
    // second open.
    write_file("naytos_cam.x.track", {0, 0, 0, 0});
    EXPECT_EQ(get_track(device, "cam.x"), first);
    EXPECT_EQ(opens, 1);
    expect_example_keys(first);
    // The result is an index, 0 for the first track and -1 for none; the lookup respects case.
    EXPECT_EQ(find_track(device, "cam.x"), 0);
    EXPECT_EQ(find_track(device, "cam.X"), -1);
}

TEST(TrackFileNames, Escaping)
{
    // An escape is '-' and two uppercase hex digits of the byte: a space, 0x20, becomes "-20". The
    // '-' itself becomes "-2D", so a literal one cannot be mistaken for an escape, while '/' stays
    // and separates directories.
    const std::pair<std::string, std::string> cases[] = {
        {"cam.x", "cam.x"},         {"shake intensity", "shake-20intensity"}, {"a:b", "a-3Ab"}, {"dir/x_y", "dir/x_y"},
        {"\xff\x01-", "-FF-01-2D"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(escape_name(text.c_str()), escaped) << text;
    }
}

TEST(TrackFileNames, LongTextIsCutAtAWholeCharacterOrEscape)
{
    // The limit is 259 characters. After 256 letters a 3-character escape ends exactly at 259;
    // after 257 it would need 260, so the text stops at 257, and the 'z' that would still fit is
    // not pulled forward.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(300, 'a'), std::string(259, 'a')},
        {std::string(256, 'a') + " z", std::string(256, 'a') + "-20"}, // the escape just fits
        {std::string(257, 'a') + " z", std::string(257, 'a')},         // it does not: the rest is dropped
        {std::string(258, 'a') + "b z", std::string(259, 'a').replace(258, 1, "b")},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(escape_name(text.c_str()), escaped) << text.size();
    }
}

TEST(TrackFileNames, FileNames)
{
    EXPECT_STREQ(track_file_name("naytos", "cam.y"), "naytos_cam.y.track");
    EXPECT_STREQ(track_file_name("naytos", "luukku_rot"), "naytos_luukku_rot.track");
    EXPECT_STREQ(track_file_name("naytos", "a b/c"), "naytos_a-20b/c.track");
    const std::string cut = track_file_name("naytos", std::string(400, ' ').c_str());
    EXPECT_EQ(cut.size(), 259u);
    EXPECT_EQ(cut.substr(0, 10), "naytos_-20");
    // A base of 300 letters uses up all 259 characters, leaving no room for the separator, the
    // track's name or the ".track" ending.
    EXPECT_EQ(std::string(track_file_name(std::string(300, 'b').c_str(), "x")), std::string(259, 'b'));
}

TEST(TrackFileNames, AbsoluteOrNullBaseIsRefused)
{
    EXPECT_EQ(create_sync_device("/abs"), nullptr);
    EXPECT_EQ(create_sync_device(nullptr), nullptr);
    // The base is escaped once at creation and stored in that form.
    SyncDevice* escaped = create_sync_device("a b");
    EXPECT_STREQ(escaped->base, "a-20b");
    destroy_sync_device(escaped);
}

TEST_F(TrackFiles, SavingCreatesTheDirectoriesOfNames)
{
    track_with("a b/c", {{1, 2.0f, Hold}});
    ASSERT_EQ(save_all_tracks(device), 0);
    EXPECT_TRUE(fs::is_directory("naytos_a-20b"));
    // One key makes 4 + 9 = 13 bytes.
    EXPECT_EQ(file_bytes("naytos_a-20b/c.track").size(), 13u);

    SyncDevice* nested = create_sync_device("dir/naytos");
    // Asking for a track is enough to have it saved: with no keys it becomes a file of just the
    // zero count.
    get_track(nested, "cam.x");
    ASSERT_EQ(save_all_tracks(nested), 0);
    EXPECT_EQ(file_bytes("dir/naytos_cam.x.track"), (Bytes{0, 0, 0, 0}));
    destroy_sync_device(nested);

    // A writer given an absolute path makes its directories below the root.
    const std::string absolute = (fs::current_path() / "abs/deeper/naytos_x.track").string();
    EXPECT_EQ(write_track_file(get_track(device, "a b/c"), absolute.c_str()), 0);
    EXPECT_EQ(file_bytes(absolute).size(), 13u);
}

TEST_F(TrackFiles, ATrackThatCannotBeSavedIsNamedAndTheOthersAreStillSaved)
{
    track_with("first", {{0, 1.0f, Hold}});
    track_with("x/y", {{0, 2.0f, Hold}});
    track_with("last", {{0, 3.0f, Hold}});
    // A plain file now sits where the directory "naytos_x" is needed, so saving "x/y" fails with
    // ENOTDIR. The failing track lies between two good ones to show that saving goes on past it.
    write_file("naytos_x", {1});
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_all_tracks(device), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot save naytos_x/y.track (" + std::string(std::strerror(ENOTDIR)) + ")"),
              std::string::npos)
        << said;
    EXPECT_EQ(file_bytes("naytos_first.track").size(), 13u);
    EXPECT_EQ(file_bytes("naytos_x"), (Bytes{1}));
    EXPECT_EQ(file_bytes("naytos_last.track").size(), 13u) << "a track after the failed one was not saved";
}

#ifndef _WIN32
// Lowers the largest file the process may write, the way a full disk would
// stop a save half way; root is bound by it too. (Windows has no such limit.)
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // SIGXFSZ ends the process by default; ignored, it lets the oversized write fail with
        // EFBIG, which the save can report.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        // Only the soft limit drops. The hard limit stays, so an unprivileged process may raise
        // the soft one again afterwards.
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal's old handling returns, so no write meets the low
        // limit with the default action active.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

TEST_F(TrackFiles, SaveFailingHalfWayKeepsThePreviousFile)
{
    write_file("naytos_big.track", EXAMPLE_FILE);
    // Loads the two example keys first; the 1000 rows from 100 to 1099 make 1002 keys, or 4 + 9 *
    // 1002 = 9022 bytes, well over the 4096 allowed below.
    SyncTrack* big = get_track(device, "big");
    for (int32_t row = 100; row < 1100; ++row) {
        ASSERT_EQ(put_key(big, {row, 1.0f, Linear}), 0);
    }
    track_with("after", {{0, 1.0f, Hold}});
    {
        // Lives only in this block, so the checks and the second save below run under the normal
        // limit.
        const FileSizeLimit limit(4096);
        testing::internal::CaptureStderr();
        EXPECT_EQ(save_all_tracks(device), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cannot save naytos_big.track (" + std::string(std::strerror(EFBIG)) + ")"),
                  std::string::npos)
            << said;
    }
    EXPECT_EQ(file_bytes("naytos_big.track"), EXAMPLE_FILE);
    EXPECT_EQ(file_bytes("naytos_after.track").size(), 13u);
    // The two entries are the big track's old file and the new "after" file.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "temporary file left";

    // The failed save left the keys in memory intact, so the same device can write them all once
    // there is room.
    ASSERT_EQ(save_all_tracks(device), 0);
    EXPECT_EQ(file_bytes("naytos_big.track").size(), 4u + 9u * 1002u);
}
#endif

// The demo and the editor may save the same track at the same moment: each
// writer takes a temporary name of its own, so one never writes into the other's.
TEST_F(TrackFiles, SavingNeverSharesATemporaryName)
{
    track_with("cam.x", {{16, -2.5f, Hold}, {0, 1.0f, Linear}});
    // What a writer with a fixed temporary name would collide with.
    fs::create_directory("naytos_cam.x.track.tmp");
    ASSERT_EQ(save_all_tracks(device), 0);
    EXPECT_EQ(file_bytes("naytos_cam.x.track"), EXAMPLE_FILE);
    // Temporary files such as mkstemp makes are readable by their owner alone, and that must not
    // carry over to the saved track. The check relies on a umask that leaves others the read bit.
    EXPECT_EQ(fs::status("naytos_cam.x.track").permissions() & fs::perms::others_read, fs::perms::others_read)
        << "the track file keeps the usual permissions";
    // Here the two entries are the track file and the directory made above.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "temporary file left";
}

TEST_F(TrackFiles, CorruptFilesAreRefusedWholeAndNamedWithWhy)
{
    // Counts are reported as unsigned: 00 00 00 80 reads as 2147483648, one past the int32 range,
    // and is refused for the number itself. 2147483647 is in range and fails only when the keys
    // run out. Keys in the messages are numbered from 1.
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty file", {}, "shorter than its 4-byte key count"},
        {"short count", {2, 0}, "shorter than its 4-byte key count"},
        {"fewer keys than announced", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1}, "ends after 1 of the 2 keys"},
        {"key cut short", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, "ends after 0 of the 1 keys"},
        {"count beyond any file",
         {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1},
         "ends after 1 of the 2147483647 keys"},
        {"count beyond the key range", {0x00, 0x00, 0x00, 0x80}, "announces 2147483648 keys"},
        {"count of all ones", {0xFF, 0xFF, 0xFF, 0xFF}, "announces 4294967295 keys"},
        {"bytes after the last key", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 0}, "bytes follow its 1 keys"},
        {"rows repeat",
         {2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0},
         "key 2, at row 5, does not come after row 5"},
        {"rows decrease",
         {2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0},
         "key 2, at row 4, does not come after row 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("naytos_bad.track", c.bytes);
        // A new device for each case, because one that already knew "bad" would not read the
        // rewritten file.
        SyncDevice* reader = create_sync_device("naytos");
        testing::internal::CaptureStderr();
        SyncTrack* track = get_track(reader, "bad");
        const std::string said = testing::internal::GetCapturedStderr();
        // rfind with position 0 matches only at the start, so this tests for a prefix.
        EXPECT_EQ(said.rfind("naytos_bad.track is not a track file: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->key_count, 0);
        // Even where the first key was well formed, none of it may stay behind in the track.
        EXPECT_EQ(track->keys, nullptr);
        char reason[160];
        // Reads the same file directly, to show that the reason handed to the caller carries the
        // same explanation as stderr.
        EXPECT_EQ(read_track_file(&reader->file_functions, "naytos_bad.track", track, reason, sizeof reason), -1);
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(value_at(track, 5.0), 0.0);
        destroy_sync_device(reader);
    }
}

FILE* refusing_open(const char*, const char*)
{
    // Set explicitly because the expected message is built from this errno value.
    errno = EACCES;
    return nullptr;
}

TEST_F(TrackFiles, AFileThatCannotBeOpenedIsNamedAndAMissingOneIsNot)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_track(device, "absent")->key_count, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    char reason[160];
    EXPECT_EQ(
        read_track_file(&stdio_track_files, "naytos_absent.track", get_track(device, "absent"), reason, sizeof reason),
        -1);
    // -1 with an empty reason is how a missing file is told apart from an unreadable or damaged
    // one.
    EXPECT_STREQ(reason, "");

    device->file_functions.open = refusing_open;
    testing::internal::CaptureStderr();
    // Needs a name not asked for before, since a known track would be returned without opening
    // anything.
    get_track(device, "locked");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "naytos_locked.track cannot be read: " + std::string(std::strerror(EACCES)) +
                  ": the track \"locked\" plays without the file's keys\n");
}

TEST_F(TrackFiles, RefusedOrMissingFileLeavesExistingKeysAlone)
{
    SyncTrack* track = track_with("kept", {{0, 1.0f, Linear}, {16, -2.5f, Hold}});
    // Announces three keys but holds only 7 of the first one's 9 bytes. It is written after the
    // track exists, so only the explicit load below reads it.
    write_file("naytos_kept.track", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80});
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_track_file(device, track), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "naytos_kept.track is not a track file: it ends after 0 of the 3 keys it announces: the track \"kept\" "
              "plays without the file's keys\n");
    expect_example_keys(track);

    fs::remove("naytos_kept.track");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_track_file(device, track), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is no mistake";
    expect_example_keys(track);
}

TEST_F(TrackFiles, UnknownInterpolationBytesAreKept)
{
    write_file("naytos_odd.track", {3, 0, 0, 0,                         //
                                    0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0x80, // 0, 1.0, byte 0x80
                                    4, 0, 0, 0, 0, 0, 0x00, 0x40, 0x07, // 4, 2.0, byte 7
                                    8, 0, 0, 0, 0, 0, 0x40, 0x40, 0x01});
    const SyncTrack* track = get_track(device, "odd");
    ASSERT_EQ(track->key_count, 3);
    // The byte is held as a signed 8-bit value, so 0x80 reads back as -128.
    EXPECT_EQ(track->keys[0].interpolation, -128);
    EXPECT_EQ(track->keys[1].interpolation, 7);
    // Between keys the earlier key's interpolation decides: row 2 falls under byte 0x80 and row 6
    // under byte 7, and an unknown one gives 0.0, not the key's value. Row 9 lies past the last
    // key and gets its 3.0.
    EXPECT_EQ(value_at(track, 2.0), 0.0);
    EXPECT_EQ(value_at(track, 6.0), 0.0);
    EXPECT_EQ(value_at(track, 9.0), 3.0);
}

} // namespace
