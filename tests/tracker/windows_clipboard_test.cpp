// The Windows clipboard as the editor uses it: its text out, as other
// programs find it ("\r\n" line ends, UTF-16), and other programs' text in.
#include "windows_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include <windows.h>

namespace {

// The clipboard's text as another program reads it; nothing when it holds none.
std::optional<std::wstring> read_as_another_program()
{
    std::optional<std::wstring> text;
    if (!OpenClipboard(nullptr)) {
        ADD_FAILURE() << "the clipboard did not open";
        return text;
    }
    // The handle stays the clipboard's, so it is unlocked but not freed, and the text is copied
    // out before the clipboard closes. With no Unicode text the handle is null and the result
    // stays empty.
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Puts text on the clipboard as another program would; with none, empties it.
void set_as_another_program(const std::optional<std::wstring>& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptying drops every format, which is all that the case without text needs.
    EmptyClipboard();
    if (text) {
        // The extra character is the terminating zero, by which readers find the end: L"a" takes
        // (1 + 1) * 2 = 4 bytes.
        const size_t bytes = (text->size() + 1) * sizeof(wchar_t);
        // The clipboard requires movable memory, and owns it once SetClipboardData succeeds, so it
        // is not freed here.
        const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), text->c_str(), bytes);
        GlobalUnlock(memory);
        EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, memory));
    }
    CloseClipboard();
}

} // namespace

// Each case makes the whole round trip: set by the editor, read raw, then read back by the editor.
// What comes back can differ from what went in: "\r\n" is not doubled on the way out and returns
// as "\n", and the bad byte 0xff becomes U+FFFD. Empty text must still count as text, not as an
// empty clipboard.
TEST(WindowsClipboard, TextGoesOutWithWindowsLineEndsAndComesBackWithTheEditors)
{
    const struct {
        const char* what;
        std::string text;
        std::wstring for_others;
        std::string back;
    } cases[] = {
        {"a copied block", "cam.x 5:1 -5.5 smoothstep\ncam.y 6:0 1 linear\n",
         L"cam.x 5:1 -5.5 smoothstep\r\ncam.y 6:0 1 linear\r\n", "cam.x 5:1 -5.5 smoothstep\ncam.y 6:0 1 linear\n"},
        {"glyphs past ASCII, one past UTF-16's first plane", "s\u00e4hk\u00f6 \u266a \U0001F3B5",
         L"s\u00e4hk\u00f6 \u266a \U0001F3B5", "s\u00e4hk\u00f6 \u266a \U0001F3B5"},
        {"line ends that already are Windows'", "a\r\nb", L"a\r\nb", "a\nb"},
        {"broken UTF-8", "a\xff.", L"a\ufffd.", "a\ufffd."},
        {"nothing", "", L"", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(set_clipboard_text(c.text)) << c.what;
        EXPECT_EQ(read_as_another_program(), c.for_others) << c.what;
        EXPECT_EQ(clipboard_text(), c.back) << c.what;
    }
}

// "\r\n" must count as one line end, while a lone "\r" counts as one too. U+1F3B5 is the pair D83C
// DFB5, so 0xD83C alone is a broken half and becomes U+FFFD.
TEST(WindowsClipboard, OtherProgramsTextComesInWithTheEditorsLineEnds)
{
    const struct {
        const char* what;
        std::optional<std::wstring> theirs;
        std::optional<std::string> read;
    } cases[] = {
        {"lines ended every way", L"one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour"},
        {"glyphs past ASCII", L"\u00e4 \U0001F3B5\r\n", "\u00e4 \U0001F3B5\n"},
        {"half a UTF-16 pair", std::wstring(L"a") + wchar_t(0xD83C) + L".", "a\ufffd."},
        {"no text at all", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        set_as_another_program(c.theirs);
        // Comparing optionals tells a clipboard without text from one that holds an empty string.
        EXPECT_EQ(clipboard_text(), c.read) << c.what;
    }
}
