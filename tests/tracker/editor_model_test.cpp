// The editing model without a terminal: what keys do to the document, to the
// undo history and to the messages the demo is sent.
#include "editor.h"
#include "editor_keys.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace {

// Two tracks "a" and "b" as the demo asked for them, in an empty folder.
class EditorModel : public testing::Test {
protected:
    // Requesting the tracks creates columns 0 and 1 in this order. Whatever that sent is cleared,
    // so a test sees only the messages its own keys cause.
    EditorModel()
    {
        editor.track_requested("a");
        editor.track_requested("b");
        channel.sent.clear();
    }
    std::string keys(const char* name) const
    {
        return keys_text(document.track(static_cast<size_t>(document.column_of(name))));
    }

    // The order of these members matters: the folder must exist before the document reads it, and
    // the editor holds on to the document and the channel, so they are built before it and
    // destroyed after it.
    ScratchDir scratch;
    Document document{"naytos"};
    RecordingChannel channel;
    Editor editor{document, channel, 2};
};

// One row of the table: keys typed into a new editor, both tracks afterwards as
// row:value:interpolation, and the full list of messages in order. A message too many or out of
// order fails the case just as a wrong key does.
struct EditCase {
    const char* name;
    const char* keys;
    const char* a; // the keys of track a afterwards
    const char* b;
    std::vector<std::string> sent;
};

// PgDn moves 16 rows, so the block copied from rows 0 and 1 lands on 16 and 17. A block carries
// its empty rows as well: rows 0 and 1, with a key only at 0, pasted at row 2 put one key there
// and remove the key at 3. Undoing a block sends its removals in reverse order. A step is one unit
// of the column's last decimal, so 2.25 moves by 0.01; in the block case track a moves by 0.1 and
// track b by 0.01.
const EditCase EDIT_CASES[] = {
    {"set", "1.5 Enter", "0:1.5:0", "", {"put a 0 1.5 0"}},
    {"set negative and on later rows",
     "Down Down -0.25 Enter Down 3 Enter",
     "2:-0.25:0 3:3:0",
     "",
     {"put a 2 -0.25 0", "put a 3 3 0"}},
    {"set over a key keeps its interpolation",
     "1 Enter i 2 Enter",
     "0:2:1",
     "",
     {"put a 0 1 0", "put a 0 1 1", "put a 0 2 1"}},
    {"escape cancels typing", "1 Esc Enter", "", "", {}},
    {"backspace edits the typed value", "12 BS 5 Enter", "0:15:0", "", {"put a 0 15 0"}},
    {"not a number sets nothing", "1.2.3 Enter - Enter", "", "", {}},
    {"remove", "1 Enter Del", "", "", {"put a 0 1 0", "remove a 0"}},
    {"remove where there is no key", "Down Del", "", "", {}},
    {"interpolation cycles back to hold",
     "1 Enter i i i i",
     "0:1:0",
     "",
     {"put a 0 1 0", "put a 0 1 1", "put a 0 1 2", "put a 0 1 3", "put a 0 1 0"}},
    {"interpolation of the key above the cursor", "1 Enter Down Down i", "0:1:1", "", {"put a 0 1 0", "put a 0 1 1"}},
    {"interpolation with no key above", "i", "", "", {}},
    {"undo a replaced key", "1 Enter 2 Enter u", "0:1:0", "", {"put a 0 1 0", "put a 0 2 0", "put a 0 1 0"}},
    {"undo a new key removes it", "1 Enter u", "", "", {"put a 0 1 0", "remove a 0"}},
    {"undo a removal", "1 Enter Del u", "0:1:0", "", {"put a 0 1 0", "remove a 0", "put a 0 1 0"}},
    {"redo", "1 Enter u ^R", "0:1:0", "", {"put a 0 1 0", "remove a 0", "put a 0 1 0"}},
    {"a new edit forgets the redo", "1 Enter u 2 Enter ^R", "0:2:0", "", {"put a 0 1 0", "remove a 0", "put a 0 2 0"}},
    {"undo with nothing done", "u ^R", "", "", {}},
    {"copy and paste a block of two tracks",
     "1 Enter Down 2 Enter Right 5 Enter v Up Left y PgDn p",
     "0:1:0 1:2:0 16:1:0 17:2:0",
     "1:5:0 17:5:0",
     {"put a 0 1 0", "put a 1 2 0", "put b 1 5 0", "put a 16 1 0", "put a 17 2 0", "put b 17 5 0"}},
    {"paste replaces every key under the block",
     "1 Enter Down Down 8 Enter Down 9 Enter Up Up Up v Down y Down p",
     "0:1:0 2:1:0",
     "",
     {"put a 0 1 0", "put a 2 8 0", "put a 3 9 0", "put a 2 1 0", "remove a 3"}},
    {"paste is one undo step",
     "1 Enter Right 2 Enter v Left y Down p u",
     "0:1:0",
     "0:2:0",
     {"put a 0 1 0", "put b 0 2 0", "put a 1 1 0", "put b 1 2 0", "remove b 1", "remove a 1"}},
    {"paste past the last track is cut",
     "1 Enter Right 2 Enter Left v Right y p",
     "0:1:0",
     "0:1:0",
     {"put a 0 1 0", "put b 0 2 0", "put b 0 1 0"}},
    {"delete removes the marked block",
     "1 Enter Down 2 Enter Right 3 Enter v Up Left Del",
     "",
     "",
     {"put a 0 1 0", "put a 1 2 0", "put b 1 3 0", "remove a 0", "remove a 1", "remove b 1"}},
    {"paste with nothing copied", "p", "", "", {}},
    {"steps follow the column's decimals",
     "2.25 Enter > > <",
     "0:2.26:0",
     "",
     {"put a 0 2.25 0", "put a 0 2.26 0", "put a 0 2.27 0", "put a 0 2.26 0"}},
    {"a run of one step key is one undo step",
     "2 Enter } } u",
     "0:2:0",
     "",
     {"put a 0 2 0", "put a 0 3 0", "put a 0 4 0", "put a 0 2 0"}},
    {"steps move every marked key, each by its column's step",
     "1 Enter Right 0.5 Enter Down 0.25 Enter v Up Left >",
     "0:1.1:0",
     "0:0.51:0 1:0.26:0",
     {"put a 0 1 0", "put b 0 0.5 0", "put b 1 0.25 0", "put a 0 1.1 0", "put b 0 0.51 0", "put b 1 0.26 0"}},
    {"a step with no key at the cursor", "Down >", "", "", {}},
    {"i over a block sets every key to the one after the first key's",
     "1 Enter i Down 2 Enter Right 3 Enter v Up Left i",
     "0:1:2 1:2:2",
     "1:3:2",
     {"put a 0 1 0", "put a 0 1 1", "put a 1 2 0", "put b 1 3 0", "put a 0 1 2", "put a 1 2 2", "put b 1 3 2"}},
};

TEST_F(EditorModel, KeysEditTheDocumentAndTellTheDemo)
{
    for (const EditCase& c : EDIT_CASES) {
        // Each case starts from an empty document of its own and leaves the fixture's editor
        // alone. No sequence saves, so the shared folder stays empty and no case sees the keys of
        // another.
        Document fresh{"naytos"};
        RecordingChannel sent;
        Editor e{fresh, sent, 2};
        e.track_requested("a");
        e.track_requested("b");
        sent.sent.clear();
        // True means that no key in the sequence asked to quit, so the whole sequence was pressed.
        EXPECT_TRUE(press_keys(e, c.keys)) << c.name;
        EXPECT_EQ(keys_text(fresh.track(0)), c.a) << c.name;
        EXPECT_EQ(keys_text(fresh.track(1)), c.b) << c.name;
        EXPECT_EQ(sent.sent, c.sent) << c.name;
    }
}

TEST_F(EditorModel, GoToTakesARowABarAndBeatOrSecondsAndNamesWhatItCannot)
{
    // The cases share one editor, so a place that is refused must leave the cursor on row 2, where
    // "0.5s" put it. Eight rows make a bar and two a beat: 17:2 is 16 * 8 + 2 = 130. Four rows
    // pass in a second, so 32 s is row 128.
    const struct {
        const char* keys;
        int32_t row;
        const char* message; // part of it
    } cases[] = {
        {"g 128 Enter", 128, "row 128, 17:1, 32 s"},
        {"g 17:2 Enter", 130, "row 130"},
        {"g 32s Enter", 128, "row 128"},
        {"g 0.5s Enter", 2, "row 2"},
        {"g 17:9 Enter", 2, "not a place: \"17:9\""},
        {"g cam Enter", 2, "not a place"},
        {"g 100000 Enter", 2, "100000 is past the grid's end"},
        {"g -1 Enter", 2, "past the grid's end"},
        {"g 64 Esc", 2, ""},
    };
    for (const auto& c : cases) {
        // Clears the message of the case before, which could otherwise satisfy this one. An empty
        // expected text matches any message, so for Esc only the row and the closed prompt are
        // tested.
        editor.tell("");
        press_keys(editor, c.keys);
        EXPECT_EQ(editor.cursor_row(), c.row) << c.keys;
        EXPECT_NE(editor.message().find(c.message), std::string::npos) << c.keys << ": " << editor.message();
        EXPECT_FALSE(editor.prompt()) << c.keys;
    }
    // A paused demo seeks with the cursor; typed letters are the place's, not keys.
    press_keys(editor, "Space");
    // Forgets what pausing sent, so only the seek is left to compare. One seek for the whole entry
    // shows that the digits typed into the prompt did not move the cursor.
    channel.sent.clear();
    press_keys(editor, "g 17:1 Enter");
    EXPECT_EQ(channel.sent, (std::vector<std::string>{"seek 128"}));
}

// Tracks whose names make groups: exit, cam.x, cam.y, light.x.
class EditorGroups : public testing::Test {
protected:
    // A group is the part of a name before the dot. "exit" has none and so belongs to no group,
    // while "light" is a group of a single track.
    EditorGroups()
    {
        for (const char* name : {"exit", "cam.x", "cam.y", "light.x"}) {
            editor.track_requested(name);
        }
    }
    // cursor_column counts the document's tracks, not the columns on screen, so it stays usable as
    // an index while groups are folded.
    std::string name_at_cursor() const { return document.track(editor.cursor_column())->name; }
    // Lists the columns as the grid would show them. A folded group appears once with its number
    // of tracks, as "cam (2)"; an entry with an empty group is an ordinary track.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> names;
        for (const Editor::ShownColumn& s : editor.shown_columns()) {
            names.push_back(s.group.empty() ? document.track(s.column)->name
                                            : s.group + " (" + std::to_string(s.tracks) + ")");
        }
        return names;
    }

    ScratchDir scratch;
    Document document{"naytos"};
    RecordingChannel channel;
    Editor editor{document, channel, 2};
};

TEST_F(EditorGroups, FindMovesToTheNextTrackWithTheTextRoundAgainAndRepeats)
{
    // The steps depend on each other, because a search starts behind the cursor and goes round at
    // the end. An empty text repeats the last one: cam.x, cam.y, then cam.x again. Upper and lower
    // case count as the same. From light.x the search for "x" goes round to "exit", and a text
    // that is not found leaves the cursor there.
    const struct {
        const char* keys;
        const char* track;
        const char* message;
    } steps[] = {
        {"/ cam Enter", "cam.x", "found cam.x"},
        {"/ Enter", "cam.y", "found cam.y"},
        {"/ Enter", "cam.x", "found cam.x"},
        {"/ LIGHT Enter", "light.x", "found light.x"},
        {"/ x Enter", "exit", "found exit"},
        {"/ nope Enter", "exit", "no track has \"nope\" in its name"},
        {"/ q Esc", "exit", ""},
    };
    for (const auto& step : steps) {
        editor.tell("");
        EXPECT_TRUE(press_keys(editor, step.keys)) << step.keys << ": q is typed, not quit";
        EXPECT_EQ(name_at_cursor(), step.track) << step.keys;
        EXPECT_NE(editor.message().find(step.message), std::string::npos) << step.keys << ": " << editor.message();
    }
}

TEST_F(EditorGroups, AFoldedGroupIsOneColumnTheCursorPassesAndNoKeyIsTypedInto)
{
    // Folding puts no other track under the cursor: it stays on cam.x, the group's first. The next
    // Right therefore has to pass over cam.y to reach light.x.
    press_keys(editor, "Right z");
    EXPECT_EQ(shown(), (std::vector<std::string>{"exit", "cam (2)", "light.x"}));
    EXPECT_EQ(name_at_cursor(), "cam.x");
    press_keys(editor, "Right");
    EXPECT_EQ(name_at_cursor(), "light.x");
    press_keys(editor, "Left 5 Enter");
    EXPECT_EQ(name_at_cursor(), "cam.x");
    // Track 1 is cam.x, where the cursor stands. The typed 5 must not reach it, since the author
    // cannot see which track of the folded group would take the key.
    EXPECT_EQ(document.track(1)->key_count, 0);
    EXPECT_NE(editor.message().find("cam is folded"), std::string::npos) << editor.message();
    EXPECT_FALSE(document.unsaved()) << "folding is a view, not an edit";

    // With any group folded, Z unfolds them all; with none folded, it folds them all. That is why
    // two presses in a row do opposite things here.
    press_keys(editor, "Z");
    EXPECT_EQ(shown(), (std::vector<std::string>{"exit", "cam.x", "cam.y", "light.x"}));
    press_keys(editor, "Z");
    EXPECT_EQ(shown(), (std::vector<std::string>{"exit", "cam (2)", "light (1)"}));
    press_keys(editor, "/ cam.y Enter");
    EXPECT_EQ(name_at_cursor(), "cam.y") << "finding a folded track unfolds its group";
    EXPECT_EQ(shown(), (std::vector<std::string>{"exit", "cam.x", "cam.y", "light (1)"}));
    // Two steps to the left lead from cam.y over cam.x to "exit", as cam is open again.
    press_keys(editor, "Left Left z");
    EXPECT_NE(editor.message().find("exit is in no group"), std::string::npos) << editor.message();
}

TEST_F(EditorModel, ACopiedBlockIsChoreographyTextAndSuchTextPastesAsOneStep)
{
    // The block is written one track after the other. Row 0 starts a bar and becomes 1:1, while
    // row 1 lies between two beats and stays a plain row. Hold is left out, as it is what a line
    // without an interpolation means.
    press_keys(editor, "1 Enter Down 2 Enter i Right 5 Enter v Up Left y");
    EXPECT_EQ(editor.take_copied_text(), "a 1:1 1\na 1 2 linear\nb 1 5\n");
    EXPECT_FALSE(editor.take_copied_text()) << "handed over once";

    press_keys(editor, "PgDn");
    channel.sent.clear();
    // The first key line, not the topmost row, sets the shift: b's row 1 lands on the cursor's 16,
    // so everything moves by 15. New.track at 3:1 is row 16 and goes to 31. The comment and the
    // "\r\n" line ends must be accepted, and the unknown track is created.
    editor.paste_text("# from a chat\r\nb 1 5\r\na 1 2 linear\r\nnew.track 3:1 -1.5 smoothstep\r\n");
    EXPECT_EQ(keys("a"), "0:1:0 1:2:1 16:2:1");
    EXPECT_EQ(keys("b"), "1:5:0 16:5:0") << "the first line's row lands on the cursor's";
    EXPECT_EQ(keys("new.track"), "31:-1.5:2");
    EXPECT_EQ(channel.sent.size(), 3u);
    press_keys(editor, "u");
    EXPECT_EQ(keys("a"), "0:1:0 1:2:1");
    EXPECT_EQ(keys("new.track"), "") << "one undo step";

    // A line that does not read, or keys that would leave the grid, set nothing.
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"a 1 2\nb x 3\n", "not pasted: line 2: 'x' is neither a row nor bar:beat"},
        {"# nothing\n", "not pasted: no keys"},
        {"a 1 1\na 0 1\n", "not pasted: the key of a at row 0 would land on row -1"},
    };
    // Back to row 0, which the last case needs for its shift.
    press_keys(editor, "PgUp");
    for (const auto& c : refused) {
        channel.sent.clear();
        editor.paste_text(c.text);
        EXPECT_NE(editor.message().find(c.message), std::string::npos) << c.text << ": " << editor.message();
        EXPECT_TRUE(channel.sent.empty()) << c.text;
    }
}

TEST_F(EditorModel, HomeAndEndGoToTheColumnsFirstAndLastKey)
{
    // Leaves keys at 16 and 48 with the cursor at 47, between the two, so neither Home nor End can
    // pass by staying where it is.
    press_keys(editor, "PgDn 1 Enter PgDn PgDn 2 Enter Up Home");
    EXPECT_EQ(editor.cursor_row(), 16);
    press_keys(editor, "End");
    EXPECT_EQ(editor.cursor_row(), 48);
    // Home finds no key in column b and stays at 48. Three PgUp reach row 0, and the fourth and
    // the Up must stop there.
    press_keys(editor, "Right Home PgUp PgUp PgUp PgUp Up");
    EXPECT_EQ(editor.cursor_row(), 0) << "an empty column leaves the cursor; rows stop at 0";
    EXPECT_EQ(editor.cursor_column(), 1u);
    press_keys(editor, "Right Right");
    EXPECT_EQ(editor.cursor_column(), 1u) << "columns stop at the last track";
}

TEST_F(EditorModel, PausedTheCursorSeeksTheDemoPlayingItFollowsTheDemoAndADemoTakesTheEditorsState)
{
    // Connecting sends the play state at once: the "pause 0" expected below comes from here and
    // not from a key.
    editor.demo_connected();
    editor.row_reported(40);
    EXPECT_EQ(editor.cursor_row(), 40);
    press_keys(editor, "Down Down");
    EXPECT_EQ(channel.sent, (std::vector<std::string>{"pause 0"})) << "moving while playing does not seek";
    editor.row_reported(41);
    EXPECT_EQ(editor.cursor_row(), 41);

    press_keys(editor, "Space");
    EXPECT_FALSE(editor.playing());
    // Down goes to 42 and PgDn to 58, one seek for each. Right changes the column but not the row,
    // so it sends nothing.
    press_keys(editor, "Down PgDn Right");
    editor.row_reported(99); // a late report while paused moves nothing
    EXPECT_EQ(editor.cursor_row(), 58);
    press_keys(editor, "Space");
    EXPECT_EQ(channel.sent, (std::vector<std::string>{"pause 0", "pause 1", "seek 42", "seek 58", "pause 0"}));
    EXPECT_TRUE(editor.playing());

    // A demo that connects to a paused editor is paused at the cursor's row at once.
    press_keys(editor, "Space");
    editor.demo_gone("the demo went away");
    // Moves the cursor while no demo is connected, so the seek after connecting must come from the
    // editor's current row and not from the last one it sent.
    press_keys(editor, "Down");
    channel.sent.clear();
    editor.demo_connected();
    EXPECT_EQ(channel.sent, (std::vector<std::string>{"pause 1", "seek " + std::to_string(editor.cursor_row())}));
    EXPECT_FALSE(editor.playing());
}

TEST_F(EditorModel, QuitAsksFirstWhenThereAreUnsavedChanges)
{
    // press_keys gives false as soon as the editor asks to quit. The editor only reports the wish
    // and can still be used, so the same one serves the following lines.
    EXPECT_FALSE(press_keys(editor, "q")) << "nothing unsaved: q quits at once";
    press_keys(editor, "1 Enter");
    // The key that answers the question is used up by it: n goes back to the grid without doing
    // anything else.
    EXPECT_TRUE(press_keys(editor, "q n")) << "any key but y goes back";
    EXPECT_TRUE(press_keys(editor, "^C Esc"));
    EXPECT_FALSE(press_keys(editor, "^C y"));
    EXPECT_FALSE(press_keys(editor, "q y"));
}

TEST_F(EditorModel, SaveWritesChangedTracksUnsavedFollowsTheDocumentAndTheDemoIsAskedWithE)
{
    press_keys(editor, "Right 2.5 Enter");
    EXPECT_NE(editor.status(1338).find("unsaved"), std::string::npos);
    press_keys(editor, "^S");
    EXPECT_EQ(editor.status(1338).find("unsaved"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("naytos_b.track"));
    EXPECT_FALSE(std::filesystem::exists("naytos_a.track")) << "an unchanged track is not written";
    EXPECT_FALSE(press_keys(editor, "q"));

    // The mark follows the document: back to what is on disk is saved,
    // whichever way it got there.
    const auto unsaved = [&] { return editor.status(1338).find("unsaved") != std::string::npos; };
    // The steps build on each other from the saved 2.5. Undo, typing the same value again, a
    // second m and bringing back the removed key each lead to what the file holds, so an edit
    // counter would give wrong answers here.
    const struct {
        const char* keys;
        bool unsaved;
    } steps[] = {{"3 Enter", true}, {"u", false}, {"^R", true}, {"2.5 Enter", false},
                 {"m", true},       {"m", false}, {"Del", true}, {"u", false}};
    for (const auto& step : steps) {
        press_keys(editor, step.keys);
        EXPECT_EQ(unsaved(), step.unsaved) << step.keys << ": " << editor.status(1338);
    }

    // The last message is still the one the undo sent, which shows that e added nothing.
    press_keys(editor, "e");
    EXPECT_EQ(channel.sent.back(), "put b 0 2.5 0") << "no demo connected, nothing to ask";
    editor.demo_connected();
    press_keys(editor, "e");
    EXPECT_EQ(channel.sent.back(), "save");
}

TEST_F(EditorModel, StatusLineShowsWhereTheCursorIsInTimeAndMusic)
{
    // The keys add up over the cases: PgDn leads to row 16, then three Downs to 19. Two rows share
    // a beat, so 18 and 19 both read 3:2, while the seconds go on by 0.25 a row. The value shown
    // is the one that holds at the cursor, not only one set on that row.
    struct Case {
        const char* keys;
        const char* text;
    } cases[] = {
        {"", "waiting on 127.0.0.1:1338 | row 0 | 0.00 s | 1:1 | playing | a = 0"},
        {"PgDn 3 Enter", "row 16 | 4.00 s | 3:1 | playing | a = 3 | step 0.1 | naytos_*.track | unsaved"},
        {"Down Down Down", "row 19 | 4.75 s | 3:2 | playing | a = 3 | step 0.1 | naytos_*.track | unsaved"},
    };
    for (const Case& c : cases) {
        press_keys(editor, c.keys);
        EXPECT_NE(editor.status(1338).find(c.text), std::string::npos) << editor.status(1338);
    }
    editor.demo_connected();
    // rfind from position 0 can match only at the start, so this asks whether the line begins with
    // the text.
    EXPECT_EQ(editor.status(1338).rfind("connected |", 0), 0u) << editor.status(1338);
    editor.demo_gone("the demo went away");
    EXPECT_EQ(editor.status(1338).rfind("gone, waiting on 127.0.0.1:1338", 0), 0u) << editor.status(1338);
    EXPECT_EQ(editor.message(), "the demo went away");
}

TEST_F(EditorModel, ATrackRequestSendsItsKeysAndKeepsTheCursorOnItsTrack)
{
    // The key at row 0 becomes linear from row 1, because i acts on the key above the cursor.
    // Asking for a known track sends each key once in its present state, not the edits that led to
    // it.
    press_keys(editor, "Right 4 Enter Down i");
    channel.sent.clear();
    editor.track_requested("b");
    EXPECT_EQ(channel.sent, (std::vector<std::string>{"put b 0 4 1"}));

    // A track from a file moves behind the requested ones; the cursor stays on it.
    write_file("naytos_z.track", {0, 0, 0, 0});
    Document from_file{"naytos"};
    Editor other{from_file, channel, 2};
    // The cursor starts on z, the only column. Putting "a" in front moves z to index 1, and the
    // cursor's index must move with it, or the author's next key would go into another track.
    other.track_requested("a");
    EXPECT_EQ(from_file.track(0)->name, std::string("a"));
    EXPECT_EQ(from_file.track(other.cursor_column())->name, std::string("z"));
}

} // namespace

TEST_F(EditorModel, AskingTheDemoToSaveOverARefusedFileNeedsASecondE)
{
    write_file("naytos_r.track", {1, 2, 3});
    Document with_refused{"naytos"};
    RecordingChannel sent;
    Editor e{with_refused, sent, 2};
    // What the document had to say on opening is the editor's first message, so a refused file is
    // known before anything is pressed.
    EXPECT_NE(e.message().find("naytos_r.track"), std::string::npos) << e.message();
    e.track_requested("r");
    e.demo_connected();
    sent.sent.clear();
    // The demo writes its own files, so the document's care for a refused file does not help here.
    // The first e only warns and names the file; the second one counts as consent.
    press_keys(e, "e");
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_NE(e.message().find("naytos_r.track"), std::string::npos) << e.message();
    press_keys(e, "e");
    EXPECT_EQ(sent.sent, (std::vector<std::string>{"save"}));
    // Once its column is edited the file is the author's to overwrite.
    press_keys(e, "1 Enter e");
    // The edit sends a "put" before this, so a "save" at the end of the list must be new: this
    // time a single e was enough.
    EXPECT_EQ(sent.sent.back(), "save");
}

namespace {

TEST(EditorSave, AChoreographyChangedOnDiskIsOverwrittenOnlyAtASecondCtrlS)
{
    ScratchDir scratch;
    const auto write_text = [](const std::string& text) { write_file("c.txt", Bytes(text.begin(), text.end())); };
    const auto text = [] {
        const Bytes bytes = file_bytes("c.txt");
        return std::string(bytes.begin(), bytes.end());
    };
    write_text("a 0 1\n");
    Document document{"naytos", "c.txt"};
    RecordingChannel channel;
    Editor editor{document, channel, 2};
    // The edit comes before the outside change, so both sides now differ from the text that was
    // opened, and a plain save would lose the added line.
    press_keys(editor, "2 Enter");
    write_text("a 0 1\n# written beside the editor\n");
    press_keys(editor, "^S");
    EXPECT_NE(editor.message().find("changed on disk"), std::string::npos) << editor.message();
    EXPECT_EQ(text(), "a 0 1\n# written beside the editor\n");
    // The consent has to follow the warning directly. Down withdraws it, so this ^S warns again
    // and the file keeps its content.
    press_keys(editor, "Down ^S");
    EXPECT_EQ(text(), "a 0 1\n# written beside the editor\n") << "another key in between asks again";
    press_keys(editor, "^S");
    // Overwriting writes the editor's text and does not merge: the line added beside it is gone.
    EXPECT_EQ(text(), "a 0 2\n");
    EXPECT_EQ(editor.message(), "saved c.txt");
}

// A save that fails at the text, or after the text at a track file: the
// status line names the file and why, and the edit stays unsaved until a
// save gets through.
TEST(EditorSave, AFailedSaveIsShownAndTheEditStaysUnsaved)
{
    namespace fs = std::filesystem;
    // The message of the second case is put together with the path type, because the separator
    // after "." differs between platforms. An empty text_after marks the case in which the text
    // itself cannot be read back.
    const struct {
        const char* what;
        const char* blocked; // made a folder after opening, so it cannot be written
        std::string message;
        const char* text_after; // what the text holds after the failed save
    } cases[] = {
        {"the text", "c.txt", "cannot write c.txt (", ""},
        {"a track file after the text", "naytos_a.track",
         "saved c.txt, but cannot write " + (fs::path(".") / "naytos_a.track").string() + " (", "a 0 2\n"},
    };
    // What the system says of writing over a folder.
#ifdef _WIN32
    const int folder_error = EACCES;
#else
    // Opening a folder for writing fails with a different error number on each system, and the
    // message must carry that system's own words for it.
    const int folder_error = EISDIR;
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        write_file("c.txt", Bytes{'a', ' ', '0', ' ', '1', '\n'});
        Document document{"naytos", "c.txt"};
        RecordingChannel channel;
        Editor editor{document, channel, 2};
        press_keys(editor, "2 Enter");
        const Bytes text_before = file_bytes("c.txt");
        // Removed first, as a folder cannot be created over a file. In the second case nothing is
        // there yet, and remove then just returns false.
        fs::remove(c.blocked);
        fs::create_directory(c.blocked);
        // The editor sees its text gone from disk and asks before overwriting it.
        press_keys(editor, "^S ^S");
        EXPECT_NE(editor.message().find(c.message), std::string::npos) << editor.message();
        EXPECT_NE(editor.message().find(std::strerror(folder_error)), std::string::npos) << editor.message();
        // In the second case the text is already written when the track file fails. The edit must
        // still count as unsaved, or the track file would be left behind with no sign of it.
        EXPECT_TRUE(document.unsaved());
        EXPECT_NE(editor.status(1338).find("| unsaved"), std::string::npos) << editor.status(1338);
        if (*c.text_after) {
            const Bytes text = file_bytes("c.txt");
            EXPECT_EQ(std::string(text.begin(), text.end()), c.text_after);
        } else {
            EXPECT_TRUE(fs::is_directory("c.txt"));
        }

        // The way cleared, the next save writes everything.
        fs::remove(c.blocked);
        // Puts the opened text back, since only the obstacle was removed. The track file needs no
        // such step: the save creates it.
        if (std::string(c.blocked) == "c.txt") {
            write_file("c.txt", text_before);
        }
        press_keys(editor, "^S ^S");
        EXPECT_FALSE(document.unsaved()) << editor.message();
        // One key makes 13 bytes: four for the count and nine for the key.
        EXPECT_EQ(file_bytes("naytos_a.track").size(), 13u);
    }
}

// The key table is the one place the keys are written: no press is bound
// twice (the second would never run), and the editor's reference in docs
// shows the table as the editor prints it.
TEST(KeyTable, EachPressHasOneActionAndTheReferenceShowsTheTable)
{
    // A press is told apart by its kind, and by its character only when it is a typed one. For
    // named keys ch is set to zero here, so two bindings of one key clash whatever their ch holds.
    // insert reports false for a pair already seen.
    std::set<std::pair<int, char>> seen;
    for (const Editor::KeyBinding& binding : Editor::keys()) {
        for (const KeyPress& press : binding.presses) {
            EXPECT_TRUE(seen.insert({press.kind, press.kind == KeyPress::Char ? press.ch : 0}).second) << binding.names;
        }
    }
    // The path is relative, so the test has to run from the folder that holds docs. A file that
    // cannot be opened reads as empty text.
    std::ifstream reference("docs/editor.md");
    const std::string text{std::istreambuf_iterator<char>(reference), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find(Editor::key_reference()), std::string::npos)
        << "docs/editor.md's key table is not the editor's: put the output of build/pixora-tracker --keys in its place";
}

} // namespace
