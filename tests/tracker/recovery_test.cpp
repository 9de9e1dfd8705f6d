// Unsaved work in a file beside the document: a session's edits written to the
// recovery file, offered at the next start and taken back, save as the same
// edits saved at once would have; the file comes and goes with unsaved
// edits; a file cut short or from elsewhere is moved aside, never lost and
// never taken for edits.
#include "editor.h"
#include "editor_keys.h"
#include "recovery.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Small on purpose, yet with everything a save has to keep: a comment line, a blank line, a
// trailing comment, a key with an interpolation word and one without, and a bookmark. alpha has
// keys at rows 0 and 4, beta one at row 2; the counts and rows expected below follow from these.
constexpr const char* TEXT = "# keys\nalpha 0 1\nalpha 4 2 linear\n\nbeta 2 3 # a comment\nbookmark 8\n";

// Binary mode, so comparisons are byte for byte. A file that can't be opened reads as an empty
// string, which is why the tests check existence separately.
std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_text(const std::string& path, const std::string& text)
{
    write_file(path, Bytes(text.begin(), text.end()));
}

// The choreography c.txt with its tracks asked for, as a demo would.
struct Session {
    // The document comes first because the recovery and the editor are both built on it, and
    // members are constructed in declaration order. One Session stands for one run of the editor:
    // letting it go out of scope without ^S ends the run with its edits unsaved.
    Document document{"naytos", "c.txt"};
    RecordingChannel channel;
    Recovery recovery{document};
    Editor editor{document, channel, 2};
    Session()
    {
        editor.track_requested("alpha");
        editor.track_requested("beta");
        // Offered on every start, so a recovery file left by an earlier Session is already waiting
        // for its answer when the constructor returns.
        editor.offer_kept_edits(recovery);
    }
};

// Each case runs the same keys twice from the same text: once saved directly, for the reference
// bytes, and once through write_now, a new Session, "r" and a save. The two files must be equal,
// so the recovery has to carry which line each key belongs to, not just rows and values.
TEST(Recovery, KeptEditsTakenBackSaveAsTheEditsSavedAtOnce)
{
    const struct {
        const char* what;
        const char* keys;
        // A moved key counts once: "Ins" on alpha takes rows 0 and 4 to 1 and 5, so 2. A removed
        // key counts like a typed one, the block adds beta's one key to alpha's two for 3, and a
        // bookmark is no key, so 0.
        size_t offered; // keys the offered file has otherwise than the text
    } cases[] = {
        {"a typed value", "Down Down Down Down 7.25 Enter", 1},
        {"a row inserted: the keys move and keep their lines", "Ins", 2},
        {"a key removed and one typed", "Del Right 5 Enter", 2},
        {"a bookmark", "Down m", 0},
        {"a block moved in both tracks", "v Right Ins Ins", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string saved_at_once;
        {
            ScratchDir scratch;
            write_text("c.txt", TEXT);
            Session session;
            press_keys(session.editor, c.keys);
            press_keys(session.editor, "^S");
            // Without this check a failed save would leave the original text as the reference, and
            // the comparison at the end would mean nothing.
            ASSERT_FALSE(session.document.unsaved()) << session.editor.message();
            saved_at_once = read_text("c.txt");
        }
        ScratchDir scratch;
        write_text("c.txt", TEXT);
        {
            Session session;
            press_keys(session.editor, c.keys);
            ASSERT_TRUE(session.recovery.write_now());
            EXPECT_TRUE(fs::exists("c.txt.recovery"));
        }
        EXPECT_EQ(read_text("c.txt"), TEXT) << "the text was written without a save";
        Session again;
        ASSERT_TRUE(again.recovery.offer());
        EXPECT_EQ(again.recovery.offer()->keys, c.offered);
        EXPECT_TRUE(again.editor.offering_kept_edits());
        EXPECT_NE(again.editor.message().find(" were kept: "), std::string::npos) << again.editor.message();
        // Other keys wait for the answer.
        press_keys(again.editor, "Down 9 Enter");
        EXPECT_FALSE(again.document.unsaved());
        press_keys(again.editor, "r");
        EXPECT_FALSE(again.editor.offering_kept_edits());
        EXPECT_TRUE(again.document.unsaved());
        press_keys(again.editor, "^S");
        EXPECT_EQ(read_text("c.txt"), saved_at_once);
        // The recovery file is brought into step with the document by update, so the save is
        // followed by one before looking for the file.
        again.recovery.update(Recovery::Clock::now());
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "a save leaves no recovery file";
    }
}

TEST(Recovery, TakenBackIsOneUndoStepAndReachesTheDemo)
{
    ScratchDir scratch;
    write_text("c.txt", TEXT);
    {
        Session session;
        press_keys(session.editor, "Down Down Down Down 7.25 Enter");
        ASSERT_TRUE(session.recovery.write_now());
    }
    Session again;
    // Drops what the start itself sent, so that the list below holds just what "r" sends: the one
    // key that differs, not the whole track. The trailing 1 is the linear interpolation the key
    // had in the text.
    again.channel.sent.clear();
    press_keys(again.editor, "r");
    EXPECT_EQ(again.channel.sent, (std::vector<std::string>{"put alpha 4 7.25 1"}));
    press_keys(again.editor, "u");
    EXPECT_EQ(keys_text(again.document.track(0)), "0:1:0 4:2:1");
}

TEST(Recovery, AFolderOfTrackFilesKeepsItsEditsToo)
{
    ScratchDir scratch;
    {
        // Built by hand instead of with Session, since this document has no choreography text; its
        // recovery file is named after "naytos" itself.
        Document document{"naytos"};
        RecordingChannel channel;
        Recovery recovery{document};
        Editor editor{document, channel, 2};
        editor.track_requested("cam.x");
        press_keys(editor, "1.5 Enter Down 2 Enter");
        ASSERT_TRUE(recovery.write_now());
    }
    EXPECT_TRUE(fs::exists("naytos.recovery"));
    EXPECT_FALSE(fs::exists("naytos_cam.x.track"));
    Document document{"naytos"};
    RecordingChannel channel;
    Recovery recovery{document};
    Editor editor{document, channel, 2};
    // No track is requested in this second run: cam.x has no track file yet, so its column can
    // come only from the recovery file.
    editor.offer_kept_edits(recovery);
    ASSERT_TRUE(recovery.offer());
    EXPECT_EQ(recovery.offer()->tracks, std::vector<std::string>{"cam.x"});
    press_keys(editor, "r ^S");
    EXPECT_EQ(keys_text(Document{"naytos"}.track(0)), "0:1.5:0 1:2:0");
}

TEST(Recovery, TheFileComesWithUnsavedEditsAndGoesWithThem)
{
    ScratchDir scratch;
    write_text("c.txt", TEXT);
    // Time is handed to update as an argument, so the test steps over the delay without sleeping.
    auto now = Recovery::Clock::now();
    {
        Session session;
        session.recovery.update(now);
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "nothing edited, nothing written";
        press_keys(session.editor, "5 Enter");
        // The first update to see the edit starts the delay. The 6 typed 1 ms before the end
        // doesn't restart it, so continuous typing can't put off the write for ever, and the file
        // holds the newest value when it is written.
        session.recovery.update(now);
        now += Recovery::DELAY - 1ms;
        session.recovery.update(now);
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "written before its delay";
        press_keys(session.editor, "6 Enter");
        now += 1ms;
        session.recovery.update(now);
        ASSERT_TRUE(fs::exists("c.txt.recovery")) << "not written a delay after the first edit";
        // Values are stored as the bits of the float in hex, so they come back exactly: 40c00000
        // is 6.
        EXPECT_NE(read_text("c.txt.recovery").find("key 0 40c00000 0 0\n"), std::string::npos)
            << "the latest edit, 6, is not in it\n"
            << read_text("c.txt.recovery");

        press_keys(session.editor, "^S");
        session.recovery.update(now);
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "a save removes it";
        press_keys(session.editor, "7 Enter");
        ASSERT_TRUE(session.recovery.write_now());
        session.recovery.forget();
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "a quit without saving removes it";
        press_keys(session.editor, "8 Enter");
        ASSERT_TRUE(session.recovery.write_now());
    }
    // While the offered file waits for the author's word, nothing writes over it or removes it.
    const std::string offered = read_text("c.txt.recovery");
    {
        Session again;
        again.recovery.update(now + 1h);
        // Returns true although nothing is written: a pending offer is not a failure.
        ASSERT_TRUE(again.recovery.write_now());
        again.recovery.forget();
        EXPECT_EQ(read_text("c.txt.recovery"), offered);
        press_keys(again.editor, "x");
        EXPECT_FALSE(fs::exists("c.txt.recovery")) << "thrown away, it is gone";
    }
    EXPECT_FALSE(Session().recovery.offer());
}

TEST(Recovery, AfterTheTextChangedTheKeysComeBackOnTheirRows)
{
    ScratchDir scratch;
    write_text("c.txt", TEXT);
    {
        Session session;
        press_keys(session.editor, "Down Down Down Down 7.25 Enter");
        ASSERT_TRUE(session.recovery.write_now());
    }
    // The added line shifts every old line number by one, so the kept edits can't be placed by
    // line. Matched by row, 7.25 still lands on alpha's key at row 4, which keeps its "linear",
    // and the new comment line survives the save.
    write_text("c.txt", std::string("# edited beside the editor\n") + TEXT);
    Session again;
    EXPECT_NE(again.recovery.describe().find("(the text changed since)"), std::string::npos)
        << again.recovery.describe();
    press_keys(again.editor, "r ^S");
    EXPECT_EQ(read_text("c.txt"), std::string("# edited beside the editor\n# keys\nalpha 0 1\nalpha 4 7.25 linear\n\n"
                                              "beta 2 3 # a comment\nbookmark 8\n"));
}

// Every cut of a good file, and files of other kinds, are not recovery files:
// each is moved aside whole and nothing is offered.
TEST(Recovery, AFileCutShortOrFromElsewhereIsMovedAsideWhole)
{
    ScratchDir scratch;
    write_text("c.txt", TEXT);
    std::string good;
    {
        Session session;
        press_keys(session.editor, "Down m Down 5 Enter Right 6 Enter");
        ASSERT_TRUE(session.recovery.write_now());
        good = read_text("c.txt.recovery");
    }
    // The changes below search for pieces of this file; a missing piece would make replace throw
    // instead of failing with a readable message.
    ASSERT_NE(good.find("track 4 beta\n"), std::string::npos) << good;
    std::vector<std::string> files;
    // From the empty file up to the one lacking just its last newline. The whole file is left out,
    // as it would rightly be offered.
    for (size_t length = 0; length < good.size(); ++length) {
        files.push_back(good.substr(0, length));
    }
    // Three small damages inside a file of full length: another number on the recovery line, and
    // an x put where a key's or a track's next field begins.
    for (const std::string& swap : {std::string("recovery 1"), std::string("key 2 "), std::string("track 4 ")}) {
        std::string changed = good;
        changed.replace(changed.find(swap), swap.size(), swap == "recovery 1" ? "recovery 2" : swap + "x");
        files.push_back(changed);
    }
    files.push_back(good + "end\n");
    // The length is given because the bytes start with a zero; without it the string would be
    // empty.
    files.push_back(std::string("\0\xff\n", 3));
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes.size());
        write_text("c.txt.recovery", bytes);
        // The file is judged and moved during construction; the first update afterwards only hands
        // over the message about it.
        Session session;
        EXPECT_FALSE(session.recovery.offer());
        EXPECT_FALSE(fs::exists("c.txt.recovery"));
        const std::string told = session.recovery.update(Recovery::Clock::now());
        EXPECT_NE(told.find("is not a recovery file this editor reads: it was moved to"), std::string::npos) << told;
        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(".")) {
            if (entry.path().filename().string().starts_with("c.txt.recovery.unreadable-")) {
                EXPECT_EQ(read_text(entry.path().string()), bytes);
                // Removed so that the next round counts its own file alone.
                fs::remove(entry.path());
                ++aside;
            }
        }
        EXPECT_EQ(aside, 1u);
    }
}

} // namespace
