// Pasted text among the keys as the terminal library hands it over: each
// case is the reads the input came in (the input runs dry after each), then
// perhaps the wait for the rest given up, and what comes out, in order.
#include "paste_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// In a read, a key the library decoded itself (an arrow, say) rather than a character.
constexpr char32_t KEY_CODE = 0x110000;
constexpr uint32_t LIBRARY_CODE = 259; // curses' up arrow

// Writes an output as a short text the table can compare. The number of a key code is left out,
// and a character beyond ASCII shows its value in decimal.
std::string described(const PasteReader::Output& out)
{
    if (const auto* text = std::get_if<std::string>(&out)) {
        return "paste " + *text;
    }
    const PasteReader::Unit unit = std::get<PasteReader::Unit>(out);
    if (unit.code) {
        return "key code";
    }
    if (unit.value == 27) {
        return "Escape";
    }
    return unit.value < 128 ? std::string(1, static_cast<char>(unit.value)) : "U+" + std::to_string(unit.value);
}

TEST(PasteReader, KeysAndPastesAsTheyCome)
{
    // A paste runs from ESC [200~ to ESC [201~. Characters that may still grow into a marker are
    // held back, and come out as plain keys once the next one rules it out: after ESC [ a 1 fits
    // no marker, so all three are released at once, while ESC [2 waits. Line ends become \n, and a
    // CRLF counts once even when split between reads. In the last cases the limit is 8:
    // "ab\ncd\nefgh" is 10 long and is cut back to the last line end that fits, giving "ab\ncd\n",
    // and a single long line leaves nothing.
    const struct {
        const char* what;
        std::vector<std::u32string> reads;
        bool given_up;
        std::vector<std::string> out;
        size_t most_text = size_t{1} << 20;
    } cases[] = {
        {"keys alone", {U"ab"}, false, {"a", "b"}},
        {"a paste whole", {U"\x1b[200~cam.x 5:1 -5.5\x1b[201~"}, false, {"paste cam.x 5:1 -5.5"}},
        {"keys around a paste", {U"a\x1b[200~x\x1b[201~b"}, false, {"a", "paste x", "b"}},
        {"the start marker split over reads", {U"\x1b[2", U"00~x\x1b[201~"}, false, {"paste x"}},
        {"text and end marker split over reads",
         {U"\x1b[200~one\r", U"two", U"\x1b[20", U"1~"},
         false,
         {"paste one\ntwo"}},
        {"Escape alone", {U"\x1b"}, false, {"Escape"}},
        {"Escape then a key", {U"\x1bj"}, false, {"Escape", "j"}},
        {"Escape twice", {U"\x1b\x1b"}, false, {"Escape", "Escape"}},
        {"Escape, a bracket, a digit no marker has", {U"\x1b[1"}, false, {"Escape", "[", "1"}},
        {"a marker's start, then a key of the library's",
         {U"\x1b[20" + std::u32string(1, KEY_CODE)},
         false,
         {"Escape", "[", "2", "0", "key code"}},
        {"a marker's start that never goes on", {U"\x1b[2"}, true, {"Escape", "[", "2"}},
        {"line ends of every kind", {U"\x1b[200~a\r\nb\rc\nd\r\n\x1b[201~"}, false, {"paste a\nb\nc\nd\n"}},
        {"CRLF split between reads", {U"\x1b[200~a\r", U"\nb\x1b[201~"}, false, {"paste a\nb"}},
        {"UTF-8",
         {U"\x1b[200~s\u00e4hk\u00f6 \u266a \U0001F3B5\x1b[201~"},
         false,
         {"paste s\u00e4hk\u00f6 \u266a \U0001F3B5"}},
        {"a start inside a paste goes on with it", {U"\x1b[200~a\x1b[200~b\x1b[201~"}, false, {"paste ab"}},
        {"an end with no start is dropped", {U"a\x1b[201~b"}, false, {"a", "b"}},
        {"another escape sequence inside a paste is text",
         {U"\x1b[200~a\x1b[1mb\x1b[201~"},
         false,
         {"paste a\x1b[1mb"}},
        {"a key of the library's inside a paste is dropped",
         {U"\x1b[200~a" + std::u32string(1, KEY_CODE) + U"b\x1b[201~"},
         false,
         {"paste ab"}},
        {"an empty paste is nothing", {U"\x1b[200~\x1b[201~x"}, false, {"x"}},
        {"no end: what came", {U"\x1b[200~a\nb"}, true, {"paste a\nb"}},
        {"no end, and the end marker cut off", {U"\x1b[200~a\x1b[20"}, true, {"paste a"}},
        {"the most text exactly", {U"\x1b[200~ab\ncd\nef\x1b[201~"}, false, {"paste ab\ncd\nef"}, 8},
        {"more is cut back to a whole line", {U"\x1b[200~ab\ncd\nefgh\x1b[201~z"}, false, {"paste ab\ncd\n", "z"}, 8},
        {"more, in one line, is nothing", {U"\x1b[200~abcdefghij\x1b[201~z"}, false, {"z"}, 8},
    };
    for (const auto& c : cases) {
        PasteReader reader(c.most_text);
        std::vector<std::string> out;
        // Empties the reader, as one read can yield several outputs.
        const auto take_all = [&] {
            while (const std::optional<PasteReader::Output> taken = reader.take()) {
                out.push_back(described(*taken));
            }
        };
        for (const std::u32string& read : c.reads) {
            for (const char32_t ch : read) {
                reader.feed(ch == KEY_CODE ? PasteReader::Unit{true, LIBRARY_CODE} : PasteReader::Unit{false, ch});
            }
            // Running dry lets a lone Escape out as a key, but a longer start of a marker or an
            // open paste stays held for the next read.
            reader.ran_dry();
            take_all();
        }
        // Only after all the reads: in the split cases the reader may well wait between them. What
        // still waits here needs give_up to come out.
        EXPECT_EQ(reader.waiting(), c.given_up) << c.what;
        if (c.given_up) {
            // Giving up releases a half marker as keys, but ends an open paste with the text so
            // far and drops a cut-off end marker.
            reader.give_up();
            take_all();
        }
        // Whichever way the case ended, nothing may be left held back, or later keys would be
        // stuck behind it.
        EXPECT_FALSE(reader.waiting()) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

} // namespace
