// The editor's document: the track files of a folder, the column order the
// demo's requests make, and saving that never touches a refused file unless
// its column was edited.
#include "document.h"
#include "editor_keys.h"
#include "generated_files.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// The keys are taken by value because SyncTrack wants a pointer to keys it may change. The name
// "t" does not reach the file, which holds only a count and the keys; a document takes the track's
// name from the file name.
void write_track(const char* path, std::vector<TrackKey> keys)
{
    const SyncTrack track{const_cast<char*>("t"), keys.data(), static_cast<int32_t>(keys.size())};
    ASSERT_EQ(write_track_file(&track, path), 0) << path;
}

std::vector<std::string> names_of(const Document& document)
{
    std::vector<std::string> names;
    for (const Column& column : document.columns()) {
        names.emplace_back(column.track->name);
    }
    return names;
}

class TrackFolder : public testing::Test {
protected:
    // The scratch member is built before this body runs, so the relative paths land in its folder.
    // "-20" in a file name stands for a space, giving "a b". Three files must not become columns:
    // one has another base, one a broken escape, one a further extension. Four zero bytes are a
    // valid track without keys.
    TrackFolder()
    {
        write_track("naytos_b.track", {{0, 1.0f, Linear}, {8, 2.0f, Hold}});
        write_track("naytos_a-20b.track", {{4, -1.0f, Hold}});
        write_file("naytos_c.track", {1, 2, 3}); // refused: too short
        write_file("other_x.track", {0, 0, 0, 0});
        write_file("naytos_d-zz.track", {0, 0, 0, 0});
        write_file("naytos_e.track.tmp", {0, 0, 0, 0});
    }
    ScratchDir scratch;
};

// A refused file still gets a column, empty and marked, so the author sees that it exists. The one
// message names the file.
TEST_F(TrackFolder, ReadsTheFolderByNameAndMarksARefusedFile)
{
    Document document{"naytos"};
    ASSERT_TRUE(document.valid());
    EXPECT_EQ(names_of(document), (std::vector<std::string>{"a b", "b", "c"}));
    EXPECT_EQ(keys_text(document.track(0)), "4:-1:0");
    EXPECT_EQ(keys_text(document.track(1)), "0:1:1 8:2:0");
    EXPECT_EQ(keys_text(document.track(2)), "");
    EXPECT_TRUE(document.columns()[2].refused);
    EXPECT_FALSE(document.columns()[1].refused);
    ASSERT_EQ(document.messages().size(), 1u);
    EXPECT_NE(document.messages()[0].find("naytos_c.track"), std::string::npos) << document.messages()[0];
    EXPECT_FALSE(document.unsaved());
}

// request returns the column's index and moves or creates the column behind those asked for
// earlier. From a b, b, c the order becomes c, a b, b, then c, new, a b, b. "a b" is then already
// at 2 and only gets marked as requested.
TEST_F(TrackFolder, ColumnsFollowTheDemosRequestsThenTheRestByName)
{
    Document document{"naytos"};
    EXPECT_EQ(document.request("c"), 0);
    EXPECT_EQ(document.request("new"), 1);
    EXPECT_EQ(document.request("a b"), 2);
    EXPECT_EQ(document.request("c"), 0) << "asking again changes nothing";
    EXPECT_EQ(names_of(document), (std::vector<std::string>{"c", "new", "a b", "b"}));
    EXPECT_TRUE(document.columns()[2].requested);
    EXPECT_FALSE(document.columns()[3].requested);
    EXPECT_EQ(keys_text(document.track(2)), "4:-1:0") << "a moved column keeps its keys";
}

TEST_F(TrackFolder, SavingWritesOnlyEditedTracksAndARefusedFileOnlyOnceItsColumnIsEdited)
{
    Document document{"naytos"};
    document.request("new");
    EXPECT_TRUE(document.save().empty());
    EXPECT_EQ(file_bytes("naytos_c.track"), (Bytes{1, 2, 3})) << "a refused file is kept";
    EXPECT_FALSE(std::filesystem::exists("naytos_new.track")) << "an unedited track is not written";

    // Looked up by name, because the request for "new" has moved the columns that were read from
    // the folder.
    const size_t c = static_cast<size_t>(document.column_of("c"));
    ASSERT_TRUE(document.set_key(c, {2, 0.5f, Linear}));
    EXPECT_TRUE(document.unsaved());
    EXPECT_TRUE(document.save().empty());
    EXPECT_FALSE(document.unsaved());
    EXPECT_FALSE(document.columns()[c].refused);
    // The layout is little-endian: a count of 1, row 2, 0.5f as 0x3F000000, then one byte for
    // linear. That makes 4 bytes plus 9 for each key.
    EXPECT_EQ(file_bytes("naytos_c.track"), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x3F, 1}));
    EXPECT_FALSE(std::filesystem::exists("naytos_new.track"));
    // Reading back through a new document gives the same keys.
    Document again{"naytos"};
    EXPECT_EQ(keys_text(again.track(static_cast<size_t>(again.column_of("c")))), "2:0.5:1");
}

TEST_F(TrackFolder, AFileThatCannotBeWrittenIsNamedAndStaysUnsaved)
{
    // "blocked" is a plain file, so a path that goes through it as a folder cannot be opened for
    // writing.
    write_file("blocked", {});
    Document blocked{"blocked/naytos"};
    const size_t b = static_cast<size_t>(blocked.request("x"));
    ASSERT_TRUE(blocked.set_key(b, {0, 1.0f, Hold}));
    const std::vector<std::string> failures = blocked.save();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("blocked/naytos_x.track"), std::string::npos) << failures[0];
    EXPECT_TRUE(blocked.unsaved());
}

// A choreography with its track files as the build wrote them, in an empty folder.
class Choreography : public testing::Test {
protected:
    // Holds each kind of line a save has to carry through: a comment, a position as bar:beat and
    // one as a plain row, a blank line, and a beats line that makes several keys.
    static constexpr const char* TEXT = "# the camera\ncam.x 1:1 -2.6 smoothstep\ncam.x 62 0.90 linear\n\n"
                                        "beats shake 1:1 2:1 0.05 0\n";
    // The track files are made from the same text and written through GeneratedFiles, which
    // records them. A document that opens the text can thus tell them from files someone else
    // changed.
    Choreography()
    {
        write_text("choreography.txt", TEXT);
        const ChoreographyText text(TEXT);
        EXPECT_TRUE(GeneratedFiles(".").write(track_files(text.tracks(), "naytos")).empty());
    }
    static void write_text(const char* path, const std::string& text)
    {
        write_file(path, Bytes(text.begin(), text.end()));
    }
    static std::string text_of(const char* path)
    {
        const Bytes bytes = file_bytes(path);
        return {bytes.begin(), bytes.end()};
    }
    ScratchDir scratch;
};

TEST_F(Choreography, OpensItsTracksAndSavesTheTextWithItsTrackFiles)
{
    Document document{"naytos", "choreography.txt"};
    ASSERT_TRUE(document.valid());
    EXPECT_EQ(document.source(), "choreography.txt");
    EXPECT_EQ(names_of(document), (std::vector<std::string>{"cam.x", "shake"}));
    EXPECT_TRUE(document.messages().empty());
    EXPECT_EQ(keys_text(document.track(0)), "0:-2.6:2 62:0.9:1");

    ASSERT_TRUE(document.set_key(0, {62, 0.75f, Linear}));
    ASSERT_TRUE(document.set_key(static_cast<size_t>(document.request("uliuli")), {8, 1.5f, Hold}));
    EXPECT_TRUE(document.save().empty());
    EXPECT_FALSE(document.unsaved());
    // Only the edited value differs: the comment, the blank line, the beats line and the plain row
    // 62 stay as typed. The new track goes at the end after a blank line, with row 8 written as
    // 2:1 (eight rows to a bar) and hold left out.
    EXPECT_EQ(text_of("choreography.txt"), "# the camera\ncam.x 1:1 -2.6 smoothstep\ncam.x 62 0.75 linear\n\n"
                                           "beats shake 1:1 2:1 0.05 0\n\nuliuli 2:1 1.5\n");
    // The demo's files hold the same keys, recorded so the build rewrites them without a word.
    const GeneratedFiles written(".");
    for (const char* file : {"naytos_cam.x.track", "naytos_shake.track", "naytos_uliuli.track"}) {
        EXPECT_TRUE(written.as_written(file)) << file;
    }
    // Opened without the text, the document reads the track files alone, which shows that the save
    // updated them too.
    Document folder{"naytos"};
    EXPECT_EQ(keys_text(folder.track(static_cast<size_t>(folder.column_of("cam.x")))), "0:-2.6:2 62:0.75:1");
}

// A track file that differs from its record wins over the text, is marked dirty so that a save
// carries it into the text, and gets a message. Here cam.x takes 4 in place of 0.90 at row 62, and
// "new" becomes a column though the text does not mention it.
TEST_F(Choreography, TakesInTrackFilesNoBuildWrote)
{
    // The demo saved cam.x with an edit; shake's file is the build's; a copy of the same keys changes nothing.
    write_track("naytos_cam.x.track", {{0, -2.6f, Smoothstep}, {62, 4.0f, Linear}});
    write_track("naytos_new.track", {{3, 1.0f, Hold}});
    Document document{"naytos", "choreography.txt"};
    ASSERT_TRUE(document.valid());
    EXPECT_EQ(keys_text(document.track(0)), "0:-2.6:2 62:4:1");
    EXPECT_TRUE(document.columns()[0].dirty);
    EXPECT_FALSE(document.columns()[1].dirty);
    EXPECT_EQ(keys_text(document.track(static_cast<size_t>(document.column_of("new")))), "3:1:0");
    ASSERT_EQ(document.messages().size(), 2u);
    EXPECT_NE(document.messages()[0].find("naytos_cam.x.track"), std::string::npos) << document.messages()[0];
    EXPECT_TRUE(document.save().empty());
    EXPECT_NE(text_of("choreography.txt").find("cam.x 62 4 linear\n"), std::string::npos);
    EXPECT_NE(text_of("choreography.txt").find("new 3 1\n"), std::string::npos);
}

// A reading error names the file and the line: the second line stops after the row. Spaces
// separate the fields of the text, so a track name with a space cannot be written there, and the
// save has to find that out before it touches the file.
TEST_F(Choreography, TextsItCannotReadOrWriteAreNamed)
{
    write_text("broken.txt", "cam.x 1:1 -2.6\ncam.x 4\n");
    Document broken{"naytos", "broken.txt"};
    EXPECT_FALSE(broken.valid());
    ASSERT_EQ(broken.messages().size(), 1u);
    EXPECT_EQ(broken.messages()[0], "broken.txt:2: expected <track> <when> <value> [interpolation]");
    EXPECT_FALSE((Document{"naytos", "missing.txt"}.valid()));

    Document document{"naytos", "choreography.txt"};
    ASSERT_TRUE(document.set_key(static_cast<size_t>(document.request("two words")), {0, 1.0f, Hold}));
    const std::vector<std::string> failures = document.save();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("two words"), std::string::npos) << failures[0];
    EXPECT_EQ(text_of("choreography.txt"), TEXT) << "nothing is written";
    EXPECT_TRUE(document.unsaved());

    // Compares the file with what was last read, not with the edited document, so the pending edit
    // alone does not count as a change on disk.
    EXPECT_FALSE(document.text_changed_on_disk());
    write_text("choreography.txt", std::string(TEXT) + "# edited beside the editor\n");
    EXPECT_TRUE(document.text_changed_on_disk());
}

// An empty base and an absolute path both leave the document invalid.
TEST(DocumentBase, ABaseThatCannotNameFilesIsRefused)
{
    EXPECT_FALSE(Document{""}.valid());
    EXPECT_FALSE(Document{"/abs"}.valid());
}

} // namespace
