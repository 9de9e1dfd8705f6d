// Re-timing keeps the author's text: the editor's edits on a choreography,
// saved, change only the lines of the keys they touched, each where it was, in
// its form where it can keep it, and reading the text back gives the edited
// keys exactly.
#include "editor.h"
#include "editor_keys.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>

namespace {

// Rows: a beat is 2, a bar 8. a's keys in both forms, on and off a beat, one
// value with trailing zeros; b pulses on the beats at rows 2 and 4, then a key
// at row 8; c one key.
const std::string TEXT = R"(# intro
a 1:1 1.0 linear
a 2 2.50
a 1:3 3 smoothstep
a 7 4

# the pulse
beats b 1:2 1:4 0.5 0  # two beats
b 8 1.0
c 1:1 7
)";

// The text with each {old line, new line} replaced, in order.
std::string with(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string text = TEXT;
    for (const auto& [from, to] : changes) {
        const size_t at = text.find(from + "\n");
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

TEST(RetimeText, EditsChangeOnlyTheLinesOfTheKeysTheyTouched)
{
    struct Case {
        const char* name;
        const char* keys; // the cursor starts at row 0 of a; columns a, b, c
        std::string saved;
    };
    const Case cases[] = {
        {"insert at the top of a: rows move, forms and values stay", "Ins",
         with({{"a 1:1 1.0 linear", "a 1 1.0 linear"},
               {"a 2 2.50", "a 3 2.50"},
               {"a 1:3 3 smoothstep", "a 5 3 smoothstep"},
               {"a 7 4", "a 8 4"}})},
        {"two inserts: bar:beat stays bar:beat on a beat, a row stays a row", "Ins Ins",
         with({{"a 1:1 1.0 linear", "a 1:2 1.0 linear"},
               {"a 2 2.50", "a 4 2.50"},
               {"a 1:3 3 smoothstep", "a 1:4 3 smoothstep"},
               {"a 7 4", "a 9 4"}})},
        {"insert above a beats span: the span moves", "Right Ins Ins",
         with({{"beats b 1:2 1:4 0.5 0  # two beats", "beats b 1:3 2:1 0.5 0  # two beats"},
               {"b 8 1.0", "b 10 1.0"}})},
        {"insert above a beats span, off the beat", "Right Ins",
         with({{"beats b 1:2 1:4 0.5 0  # two beats", "beats b 3 7 0.5 0  # two beats"}, {"b 8 1.0", "b 9 1.0"}})},
        {"insert inside a beats span: it parts where it was cut", "Right Down Down Down Down Ins",
         with({{"beats b 1:2 1:4 0.5 0  # two beats", "beats b 1:2 1:3 0.5 0  # two beats\nbeats b 5 7 0.5 0"},
               {"b 8 1.0", "b 9 1.0"}})},
        {"insert below a beats span: it stays", "Right PgDn Up Up Up Up Up Up Up Up Ins", with({{"b 8 1.0", "b 9 1.0"}})},
        {"delete a row above a beats span", "Right BS",
         with({{"beats b 1:2 1:4 0.5 0  # two beats", "beats b 1 5 0.5 0  # two beats"}, {"b 8 1.0", "b 7 1.0"}})},
        {"a block over a and b, not c, inserted twice", "v Right Ins Ins",
         with({{"a 1:1 1.0 linear", "a 1:2 1.0 linear"},
               {"a 2 2.50", "a 4 2.50"},
               {"a 1:3 3 smoothstep", "a 1:4 3 smoothstep"},
               {"a 7 4", "a 9 4"},
               {"beats b 1:2 1:4 0.5 0  # two beats", "beats b 1:3 2:1 0.5 0  # two beats"},
               {"b 8 1.0", "b 10 1.0"}})},
        {"bias changes the value's text only", "b 0.5 Enter", with({{"a 1:1 1.0 linear", "a 1:1 1.5 linear"}})},
        {"interpolation changes the word only", "i", with({{"a 1:1 1.0 linear", "a 1:1 1.0 smoothstep"}})},
        {"a typed value over a key keeps its line", "Down Down 9 Enter", with({{"a 2 2.50", "a 2 9"}})},
        {"a paste over a key takes its line", "v y Down Down p", with({{"a 2 2.50", "a 2 1 linear"}})},
        {"a new key goes after the key before it", "Down 9 Enter",
         with({{"a 1:1 1.0 linear", "a 1:1 1.0 linear\na 1 9"}})},
        {"an insert undone saves the text as it was", "Ins Ins u u", TEXT},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        write_file("c.txt", Bytes(TEXT.begin(), TEXT.end()));
        Document document{"naytos", "c.txt"};
        ASSERT_TRUE(document.valid()) << c.name;
        RecordingChannel channel;
        Editor editor{document, channel, 2};
        press_keys(editor, std::string(c.keys) + " ^S");
        const Bytes bytes = file_bytes("c.txt");
        const std::string saved(bytes.begin(), bytes.end());
        EXPECT_EQ(saved, c.saved) << c.name;
        // Read back, the text holds exactly the document's keys.
        const ChoreographyText again(saved);
        ASSERT_TRUE(again.errors().empty()) << c.name;
        ASSERT_EQ(again.tracks().size(), document.columns().size()) << c.name;
        for (const ChoreographyTrack& track : again.tracks()) {
            const int column = document.column_of(track.name);
            ASSERT_GE(column, 0) << c.name;
            const SyncTrack* t = document.track(static_cast<size_t>(column));
            ASSERT_EQ(track.keys.size(), static_cast<size_t>(t->key_count)) << c.name << " " << track.name;
            for (size_t k = 0; k < track.keys.size(); ++k) {
                EXPECT_EQ(track.keys[k].row, t->keys[k].row) << c.name;
                EXPECT_EQ(std::bit_cast<uint32_t>(track.keys[k].value), std::bit_cast<uint32_t>(t->keys[k].value))
                    << c.name;
                EXPECT_EQ(track.keys[k].interpolation, t->keys[k].interpolation) << c.name;
            }
        }
    }
}

} // namespace
