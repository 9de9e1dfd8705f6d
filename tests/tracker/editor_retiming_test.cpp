// The editor's keys for reworking a section: inserting and deleting rows,
// bias and scale, jumps to keys and bookmarks, and the help. Each edit is one
// undo step and reaches the demo as key sets and removals.
#include "editor.h"
#include "editor_keys.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Tracks "a" and "b" with keys typed in: a has 1 (hold) at row 0, 2 (linear)
// at 2 and 3 (smooth) at 4; b has 5 (ramp) at row 1.
struct TwoTracks {
    // Enter sets the typed value and leaves the cursor where it is, and each i steps the key's
    // interpolation on from hold (0): once is linear (1), twice smooth (2), three times ramp (3).
    // From row 4 of a, Right and three Ups lead to row 1 of b. Left Up then ends on row 0 of a,
    // where every case's keys start.
    TwoTracks()
    {
        editor.track_requested("a");
        editor.track_requested("b");
        press_keys(editor, "1 Enter Down Down 2 Enter i Down Down 3 Enter i i Right Up Up Up 5 Enter i i i Left Up");
        // Drops what the typing above sent, so a case compares only its own messages.
        channel.sent.clear();
    }
    // One "row:value:interpolation" for each key: "2:2:1" is value 2 at row 2, linear.
    std::string keys(const char* name) const
    {
        return keys_text(document.track(static_cast<size_t>(document.column_of(name))));
    }

    // The order of the members matters: the scratch directory is there before the document opens
    // and goes after it, and the editor is built from the document and channel declared above it.
    ScratchDir scratch;
    Document document{"naytos"};
    RecordingChannel channel;
    Editor editor{document, channel, 2};
};

TEST(Retiming, InsertAndDeleteRowsMoveTheKeysBelow)
{
    {
        // Checks the starting keys once, since the expected keys of the tests here build on them.
        TwoTracks start;
        ASSERT_EQ(start.keys("a"), "0:1:0 2:2:1 4:3:2");
        ASSERT_EQ(start.keys("b"), "1:5:3");
    }
    // The messages in sent are compared whole and in order. "put a 3 2 1" sets track a at row 3 to
    // value 2 with interpolation 1.
    struct Case {
        const char* name;
        const char* keys;
        const char* a;
        const char* b;
        std::vector<std::string> sent;
    };
    // An insert pushes down the key on the cursor's row as well as those below; a delete drops the
    // key on that row and pulls the rest up. With a's keys at 0, 2 and 4, an insert at row 2 gives
    // 0, 3 and 5, and a delete there gives 0 and 3. Messages go column by column, by rising row,
    // and name only rows that changed, so an insert below the last key sends none. Undo sends the
    // opposite of each message, last one first.
    const Case cases[] = {
        {"insert at row 0", "Ins", "1:1:0 3:2:1 5:3:2", "1:5:3",
         {"remove a 0", "put a 1 1 0", "remove a 2", "put a 3 2 1", "remove a 4", "put a 5 3 2"}},
        {"insert at a key", "Down Down Ins", "0:1:0 3:2:1 5:3:2", "1:5:3",
         {"remove a 2", "put a 3 2 1", "remove a 4", "put a 5 3 2"}},
        {"insert between keys", "Down Down Down Ins", "0:1:0 2:2:1 5:3:2", "1:5:3", {"remove a 4", "put a 5 3 2"}},
        {"insert below every key", "PgDn Ins", "0:1:0 2:2:1 4:3:2", "1:5:3", {}},
        {"delete a row with a key", "Down Down BS", "0:1:0 3:3:2", "1:5:3",
         {"remove a 2", "put a 3 3 2", "remove a 4"}},
        {"delete a row between keys", "Down BS", "0:1:0 1:2:1 3:3:2", "1:5:3",
         {"put a 1 2 1", "remove a 2", "put a 3 3 2", "remove a 4"}},
        {"insert in every column of a block", "Down v Right Ins", "0:1:0 3:2:1 5:3:2", "2:5:3",
         {"remove a 2", "put a 3 2 1", "remove a 4", "put a 5 3 2", "remove b 1", "put b 2 5 3"}},
        {"delete in a block", "Down v Right BS", "0:1:0 1:2:1 3:3:2", "",
         {"put a 1 2 1", "remove a 2", "put a 3 3 2", "remove a 4", "remove b 1"}},
        {"undo takes an insert back whole", "Ins u", "0:1:0 2:2:1 4:3:2", "1:5:3",
         {"remove a 0", "put a 1 1 0", "remove a 2", "put a 3 2 1", "remove a 4", "put a 5 3 2", "remove a 5",
          "put a 4 3 2", "remove a 3", "put a 2 2 1", "remove a 1", "put a 0 1 0"}},
        {"backspace while typing edits the number", "7 BS 8 Enter", "0:8:0 2:2:1 4:3:2", "1:5:3", {"put a 0 8 0"}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so that no edit, undo step or cursor position carries over.
        TwoTracks fresh;
        press_keys(fresh.editor, c.keys);
        EXPECT_EQ(fresh.keys("a"), c.a) << c.name;
        EXPECT_EQ(fresh.keys("b"), c.b) << c.name;
        EXPECT_EQ(fresh.channel.sent, c.sent) << c.name;
    }
}

TEST(Retiming, BiasAndScaleChangeTheKeyOrTheBlock)
{
    // The message is looked for as a part of the editor's message, so an empty one matches
    // whatever the editor says and checks nothing.
    struct Case {
        const char* name;
        const char* keys;
        const char* a;
        const char* b;
        const char* message;
    };
    // Without a block the edit takes the key under the cursor; with one, each key inside it. Rows
    // 0 to 4 of both columns hold 4 keys, while v PgDn stays in column a and holds 3. Scaling by
    // zero keeps the key, with value 0. In the case past the floats, 1 first becomes 1e38; times
    // 10 that is beyond the largest float (about 3.4e38), so the whole block is refused and 2 and
    // 3 do not become 20 and 30.
    const Case cases[] = {
        {"bias one key", "b 0.5 Enter", "0:1.5:0 2:2:1 4:3:2", "1:5:3", "added 0.5 to 1 key"},
        {"bias a block", "v Down Down Down Down Right b -1 Enter", "0:0:0 2:1:1 4:2:2", "1:4:3", "added -1 to 4 keys"},
        {"scale a block by a negative factor", "v PgDn s -2 Enter", "0:-2:0 2:-4:1 4:-6:2", "1:5:3",
         "multiplied by -2: 3 keys"},
        {"scale by zero", "Down Down s 0 Enter", "0:1:0 2:0:1 4:3:2", "1:5:3", "multiplied by 0: 1 key"},
        {"no key at the cursor", "Down b 1 Enter", "0:1:0 2:2:1 4:3:2", "1:5:3", "no key at the cursor"},
        {"a result past the floats changes nothing",
         "s 100000000000000000000000000000000000000 Enter v Down Down Down Down s 10 Enter",
         "0:1e+38:0 2:2:1 4:3:2", "1:5:3", "would not be a finite number"},
        {"escape cancels", "b 4 Esc Enter", "0:1:0 2:2:1 4:3:2", "1:5:3", ""},
        {"one undo step", "v PgDn b 1 Enter u", "0:1:0 2:2:1 4:3:2", "1:5:3", ""},
    };
    for (const Case& c : cases) {
        TwoTracks fresh;
        press_keys(fresh.editor, c.keys);
        EXPECT_EQ(fresh.keys("a"), c.a) << c.name;
        EXPECT_EQ(fresh.keys("b"), c.b) << c.name;
        EXPECT_NE(fresh.editor.message().find(c.message), std::string::npos) << c.name << ": " << fresh.editor.message();
    }
}

TEST(Retiming, JumpsGoToTheNextAndPreviousKeyAndStopAtTheEnds)
{
    TwoTracks t;
    Editor& editor = t.editor;
    // The steps share one editor, so each starts on the row where the last one ended. "Down ["
    // goes from row 2 to 3 and back to 2, which shows that a jump also works from a row without a
    // key. "PgDn [" goes to row 16 and from there up to the last key, at 4.
    const struct {
        const char* keys;
        int32_t row;
    } steps[] = {{"]", 2}, {"]", 4}, {"]", 4}, {"[", 2}, {"Down [", 2}, {"[ [", 0}, {"[", 0}, {"PgDn [", 4}};
    for (const auto& step : steps) {
        press_keys(editor, step.keys);
        EXPECT_EQ(editor.cursor_row(), step.row) << step.keys;
    }
    // The last step found a key, so this is the message left by the jump tried at row 0: neither
    // PgDn nor a jump that succeeds clears it.
    EXPECT_EQ(editor.message(), "no key above");

    // Paused (where the demo is, row 0), a jump seeks the demo like any other move.
    editor.demo_connected();
    press_keys(editor, "Space");
    // Leaves out what connecting and pausing sent, so that only the jumps' seeks are compared.
    t.channel.sent.clear();
    press_keys(editor, "] ] ] [");
    // Four jumps give three seeks: the third ] finds no key below row 4, the cursor stays, and
    // nothing is sent.
    EXPECT_EQ(t.channel.sent, (std::vector<std::string>{"seek 2", "seek 4", "seek 2"}));
}

TEST(Retiming, BookmarksAreSetClearedJumpedToAndSaved)
{
    TwoTracks t;
    Editor& editor = t.editor;
    const Document& document = t.document;
    // PgDn moves 16 rows, so m marks rows 16 and 32. The two at row 33 set a bookmark and take it
    // away again.
    press_keys(editor, "PgDn m PgDn m Down m m Home");
    EXPECT_EQ(document.bookmarks(), (std::set<int32_t>{16, 32}));
    // A bookmark counts as an edit to save, unlike a fold.
    EXPECT_TRUE(document.unsaved());
    press_keys(editor, "n");
    EXPECT_EQ(editor.cursor_row(), 16);
    // The first n goes from 16 to 32; the second finds nothing further down, so the cursor stays
    // and the message says so.
    press_keys(editor, "n n");
    EXPECT_EQ(editor.cursor_row(), 32);
    EXPECT_EQ(editor.message(), "no bookmark below");
    press_keys(editor, "N N N");
    EXPECT_EQ(editor.cursor_row(), 16);

    press_keys(editor, "^S");
    EXPECT_FALSE(document.unsaved());
    // A second document opened on the same base reads the bookmarks back from disk, not from the
    // first one's memory.
    Document again{"naytos"};
    EXPECT_EQ(again.bookmarks(), (std::set<int32_t>{16, 32}));
}

TEST(ChoreographyBookmarks, AreSavedInTheTextAndReadBack)
{
    ScratchDir scratch;
    const std::string text = "a 0 1\nbookmark 3:1\n";
    write_file("c.txt", Bytes(text.begin(), text.end()));
    Document document{"naytos", "c.txt"};
    ASSERT_TRUE(document.valid());
    // In "3:1" the first number counts groups of 8 rows from 1, so it is row (3 - 1) * 8 = 16.
    EXPECT_EQ(document.bookmarks(), (std::set<int32_t>{16}));
    // Row 16 is already marked, so this toggle removes it; the next two add theirs.
    document.toggle_bookmark(16);
    document.toggle_bookmark(5);
    document.toggle_bookmark(40);
    ASSERT_TRUE(document.save().empty());
    const Bytes saved = file_bytes("c.txt");
    // The line of the removed bookmark is gone and the new ones stand last, by rising row. Row 40
    // is written as 6:1, as (6 - 1) * 8 = 40, while row 5 is written as a plain number.
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "a 0 1\n\nbookmark 5\nbookmark 6:1\n");
    EXPECT_EQ((Document{"naytos", "c.txt"}.bookmarks()), (std::set<int32_t>{5, 40}));
}

// Folds are kept like bookmarks: "fold" lines in the text (one stays while
// its group stays folded, a new one goes last), "<base>.folds" beside a
// folder's track files; a text line that does not read is named.
TEST(DocumentFolds, AreSavedWithTheTextOrBesideTheTrackFilesAndReadBack)
{
    ScratchDir scratch;
    const std::string text = "cam.x 0 1\nfold light\nlight.x 0 2\nfold cam\n";
    write_file("c.txt", Bytes(text.begin(), text.end()));
    Document document{"naytos", "c.txt"};
    ASSERT_TRUE(document.valid());
    EXPECT_EQ(document.folds(), (std::set<std::string>{"cam", "light"}));
    document.set_folded("light", false);
    document.set_folded("fx", true);
    // Folding does not count as an unsaved edit, yet the save below still writes it.
    EXPECT_FALSE(document.unsaved());
    ASSERT_TRUE(document.save().empty());
    const Bytes saved = file_bytes("c.txt");
    // "fold light" is dropped, "fold cam" keeps its place after the keys, and "fold fx" is added
    // at the end.
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "cam.x 0 1\nlight.x 0 2\nfold cam\nfold fx\n");
    EXPECT_EQ((Document{"naytos", "c.txt"}.folds()), (std::set<std::string>{"cam", "fx"}));
    const std::string wrong = "fold\n";
    write_file("wrong.txt", Bytes(wrong.begin(), wrong.end()));
    Document refused{"naytos", "wrong.txt"};
    ASSERT_FALSE(refused.messages().empty());
    // The message carries the number of the line that did not read, here 1.
    EXPECT_NE(refused.messages().front().find("1: expected fold <group>"), std::string::npos);

    // With no text file named, the document is kept as track files under this base, and its folds
    // go beside them.
    Document folder{"tracks/naytos"};
    folder.set_key(static_cast<size_t>(folder.column_for("cam.x")), {0, 1.0f, Hold});
    folder.set_folded("cam", true);
    ASSERT_TRUE(folder.save().empty());
    EXPECT_EQ((Document{"tracks/naytos"}.folds()), (std::set<std::string>{"cam"}));
}

TEST(Retiming, HelpShowsUntilAnyKey)
{
    TwoTracks t;
    Editor& editor = t.editor;
    const Document& document = t.document;
    for (const char* keys : {"?", "F1"}) {
        press_keys(editor, keys);
        EXPECT_TRUE(editor.help_shown()) << keys;
        // The cursor is on row 0 of a, which has a key, so a Del that got past the help would
        // remove it and show in the keys below.
        press_keys(editor, "Del");
        EXPECT_FALSE(editor.help_shown()) << keys;
        EXPECT_EQ(keys_text(document.track(0)), "0:1:0 2:2:1 4:3:2") << "the closing key does nothing else";
    }
}

// The marked block stays marked after an edit, so the same key repeats it on
// the same columns; Escape or v ends it.
TEST(Retiming, TheMarkedBlockStaysForTheNextEditUntilEscapeOrV)
{
    struct Case {
        const char* name;
        const char* keys;
        const char* a;
        const char* b;
        bool marked;
    };
    // A one-row block over both columns moves all keys from row 1 on: two inserts take b's key
    // from 1 to 3 and a's from 2 and 4 to 4 and 6. In "paste twice" the copy holds rows 0 and 1,
    // and PgDn leads from row 1 to 17. Both pastes land there, so the second changes nothing.
    // After Esc or v the cursor is still in column b, so the second insert moves only b's key,
    // from 2 to 3, and a stays at 3 and 5.
    const Case cases[] = {
        {"insert twice", "Down v Right Ins Ins", "0:1:0 4:2:1 6:3:2", "3:5:3", true},
        {"insert then backspace", "Down v Right Ins BS", "0:1:0 2:2:1 4:3:2", "1:5:3", true},
        {"bias twice", "v PgDn Right b 1 Enter b 1 Enter", "0:3:0 2:4:1 4:5:2", "1:7:3", true},
        {"scale twice", "v PgDn Right s 2 Enter s 2 Enter", "0:4:0 2:8:1 4:12:2", "1:20:3", true},
        {"paste twice", "v Down y PgDn v p p", "0:1:0 2:2:1 4:3:2 17:1:0", "1:5:3", true},
        {"escape ends it: the second insert is the cursor's column's", "Down v Right Ins Esc Ins",
         "0:1:0 3:2:1 5:3:2", "3:5:3", false},
        {"v ends it", "Down v Right Ins v Ins", "0:1:0 3:2:1 5:3:2", "3:5:3", false},
    };
    for (const Case& c : cases) {
        TwoTracks fresh;
        press_keys(fresh.editor, c.keys);
        EXPECT_EQ(fresh.keys("a"), c.a) << c.name;
        EXPECT_EQ(fresh.keys("b"), c.b) << c.name;
        EXPECT_EQ(fresh.editor.marked().has_value(), c.marked) << c.name;
    }
}

// The mouse on the grid: a press moves the cursor, a drag marks from the
// press to where it is, the wheel moves by rows, a header marks its column.
TEST(EditorMouse, PressesDragsTheWheelAndHeadersMoveTheCursorAndMark)
{
    using M = MouseAction;
    struct Case {
        const char* name;
        std::vector<MouseAction> actions;
        size_t column;
        int32_t row;
        std::optional<Block> block;
    };
    // An action holds its kind, column and row; the wheel's leave out the last two. A block holds
    // its first and last column, then its first and last row, in rising order whichever way the
    // drag went: from column 1, row 6 to column 0, row 2 gives {0, 1, 2, 6}. Two wheel steps down
    // and one up leave the cursor one step below row 10. A header moves the cursor to its column
    // but keeps its row, 3.
    const Case cases[] = {
        {"a press moves the cursor", {{M::Press, 1, 7}}, 1, 7, std::nullopt},
        {"a press past the last column lands on it", {{M::Press, 9, 3}}, 1, 3, std::nullopt},
        {"a press above the first row lands on it", {{M::Press, 0, -5}}, 0, 0, std::nullopt},
        {"a drag marks from the press", {{M::Press, 0, 2}, {M::Drag, 1, 4}, {M::Drag, 1, 6}}, 1, 6,
         Block{0, 1, 2, 6}},
        {"a drag back over the press", {{M::Press, 1, 6}, {M::Drag, 0, 2}}, 0, 2, Block{0, 1, 2, 6}},
        {"a new press ends the block", {{M::Press, 0, 2}, {M::Drag, 1, 4}, {M::Press, 0, 9}}, 0, 9, std::nullopt},
        {"the wheel moves by rows", {{M::Press, 1, 10}, {M::WheelDown}, {M::WheelDown}, {M::WheelUp}}, 1,
         10 + Editor::WHEEL_ROWS, std::nullopt},
        {"a header marks its whole column", {{M::Press, 0, 3}, {M::Header, 1}}, 1, 3,
         Block{1, 1, 0, Editor::MAX_ROW}},
    };
    for (const Case& c : cases) {
        TwoTracks fresh;
        for (const MouseAction& action : c.actions) {
            fresh.editor.mouse(action);
        }
        EXPECT_EQ(fresh.editor.cursor_column(), c.column) << c.name;
        EXPECT_EQ(fresh.editor.cursor_row(), c.row) << c.name;
        const std::optional<Block> block = fresh.editor.marked();
        // Ends the test on a mismatch, since the comparison below reads both blocks.
        ASSERT_EQ(block.has_value(), c.block.has_value()) << c.name;
        if (block) {
            // Compares the blocks field by field through tuples of references, so Block needs no
            // comparison of its own.
            EXPECT_EQ(std::tie(block->first_column, block->last_column, block->first_row, block->last_row),
                      std::tie(c.block->first_column, c.block->last_column, c.block->first_row, c.block->last_row))
                << c.name;
        }
    }

    // A marked column takes an edit whole: Delete empties it.
    TwoTracks t;
    // The mark spans every row of column 0 and no other column, so b keeps its key.
    t.editor.mouse({M::Header, 0});
    press_keys(t.editor, "Del");
    EXPECT_EQ(t.keys("a"), "");
    EXPECT_EQ(t.keys("b"), "1:5:3");
}

} // namespace
