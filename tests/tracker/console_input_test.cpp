// The Windows console's input records as the editor reads them: what Wine's
// console in a terminal cannot send (the mouse, Ctrl with a letter whose
// character the console left out, a size change) is fed here as records.
#include "console_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Event is a union, so EventType has to name the member that is filled in. The record starts
// zeroed, which leaves the scan code at zero: decode gets just the virtual key, the character and
// the control state to go by.
INPUT_RECORD key(WORD virtual_key, wchar_t ch, DWORD control = 0, BOOL down = TRUE)
{
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = ch;
    record.Event.KeyEvent.dwControlKeyState = control;
    return record;
}

// The position is in cells of the screen buffer, not of the window, and flags of zero mean that a
// button changed. For wheel records the high word of buttons carries the turn.
INPUT_RECORD mouse(SHORT x, SHORT y, DWORD buttons, DWORD flags = 0)
{
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = COORD{x, y};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    return record;
}

// Named keys keep ch at zero. The table test compares ch as well, so decode must not let a
// character such as the '\r' of Enter through.
TerminalEvent pressed(KeyPress::Kind kind, char ch = 0)
{
    return TerminalEvent{TerminalEvent::Key, KeyPress{kind, ch}, {}, {}};
}

// Ctrl-V: a paste with no text, which the terminal takes from the clipboard.
const TerminalEvent PASTE{TerminalEvent::Paste, {}, {}, {}};

constexpr DWORD LEFT = FROM_LEFT_1ST_BUTTON_PRESSED;
// A wheel turn of one notch, away from the author (up) or towards (down), in the high word.
constexpr DWORD WHEEL_AWAY = static_cast<DWORD>(WHEEL_DELTA) << 16;
// The turn is a signed 16-bit number: -120 becomes 0xFF88 in the high word, and its sign is what
// tells down from up.
constexpr DWORD WHEEL_TOWARDS = static_cast<DWORD>(static_cast<WORD>(-WHEEL_DELTA)) << 16;

} // namespace

TEST(ConsoleInput, KeysAreTheEditorsKeys)
{
    struct Case {
        const char* what;
        INPUT_RECORD record;
        std::optional<TerminalEvent> expected;
    };
    // A control letter may come with its control character (S is the 19th letter, so 19) or with
    // zero, and with either Ctrl key. Both forms must give the same event. Records that stand for
    // no key of the editor expect nullopt.
    const std::vector<Case> cases = {
        {"a typed digit", key('7', L'7'), pressed(KeyPress::Char, '7')},
        {"a typed point", key(VK_OEM_PERIOD, L'.'), pressed(KeyPress::Char, '.')},
        {"an arrow", key(VK_DOWN, 0), pressed(KeyPress::Down)},
        {"page up", key(VK_PRIOR, 0), pressed(KeyPress::PageUp)},
        {"F1", key(VK_F1, 0), pressed(KeyPress::F1)},
        {"enter", key(VK_RETURN, L'\r'), pressed(KeyPress::Enter)},
        {"escape", key(VK_ESCAPE, 27), pressed(KeyPress::Escape)},
        {"backspace", key(VK_BACK, 8), pressed(KeyPress::Backspace)},
        {"delete", key(VK_DELETE, 0), pressed(KeyPress::Delete)},
        {"Ctrl-S as its character", key('S', 19, LEFT_CTRL_PRESSED), pressed(KeyPress::CtrlS)},
        {"Ctrl-S without one", key('S', 0, RIGHT_CTRL_PRESSED), pressed(KeyPress::CtrlS)},
        {"Ctrl-R", key('R', 18, LEFT_CTRL_PRESSED), pressed(KeyPress::CtrlR)},
        {"Ctrl-C, a key here, not a signal", key('C', 3, LEFT_CTRL_PRESSED), pressed(KeyPress::CtrlC)},
        {"Ctrl-V as its character", key('V', 22, LEFT_CTRL_PRESSED), PASTE},
        {"Ctrl-V without one", key('V', 0, RIGHT_CTRL_PRESSED), PASTE},
        {"Ctrl-V let go", key('V', 22, LEFT_CTRL_PRESSED, FALSE), std::nullopt},
        {"V alone", key('V', L'V', SHIFT_PRESSED), pressed(KeyPress::Char, 'V')},
        {"a key let go", key('7', L'7', 0, FALSE), std::nullopt},
        {"shift alone", key(VK_SHIFT, 0, SHIFT_PRESSED), std::nullopt},
        {"a glyph the editor does not type", key(0, L'\u00e9'), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case gets its own decoder, so no state from an earlier record can decide the
        // result.
        ConsoleInput input;
        const std::optional<TerminalEvent> event = input.decode(c.record, COORD{0, 0});
        if (!c.expected) {
            EXPECT_FALSE(event) << c.what;
            continue;
        }
        // This has to be an ASSERT, because the lines after it dereference the event.
        ASSERT_TRUE(event && event->kind == c.expected->kind) << c.what;
        EXPECT_EQ(event->key.kind, c.expected->key.kind) << c.what;
        EXPECT_EQ(event->key.ch, c.expected->key.ch) << c.what;
        EXPECT_EQ(event->text, "") << c.what;
    }
}

TEST(ConsoleInput, TheMousePressesDragsAndTurnsTheWheelAtCellsOfTheWindow)
{
    // One decoder serves all the steps, since what a record means depends on the ones before it: a
    // move is a drag only while the left button is down. The order of the steps therefore matters.
    ConsoleInput input;
    // The window shows the buffer from line 100, column 2 on.
    const COORD window{2, 100};
    struct Step {
        const char* what;
        INPUT_RECORD record;
        std::optional<TerminalMouse> expected;
    };
    const std::vector<Step> steps = {
        {"a move with no button", mouse(12, 105, 0, MOUSE_MOVED), std::nullopt},
        {"the left button goes down", mouse(12, 105, LEFT), TerminalMouse{TerminalMouse::Press, 5, 10}},
        {"a move with it down", mouse(14, 107, LEFT, MOUSE_MOVED), TerminalMouse{TerminalMouse::Drag, 7, 12}},
        {"the right one joins it", mouse(14, 107, LEFT | RIGHTMOST_BUTTON_PRESSED), std::nullopt},
        {"it goes up", mouse(14, 107, 0), std::nullopt},
        {"a move after", mouse(15, 107, 0, MOUSE_MOVED), std::nullopt},
        {"a double click presses again", mouse(3, 101, LEFT, DOUBLE_CLICK), TerminalMouse{TerminalMouse::Press, 1, 1}},
        {"the wheel away", mouse(3, 101, WHEEL_AWAY, MOUSE_WHEELED), TerminalMouse{TerminalMouse::WheelUp, 1, 1}},
        {"the wheel towards", mouse(3, 101, WHEEL_TOWARDS, MOUSE_WHEELED),
         TerminalMouse{TerminalMouse::WheelDown, 1, 1}},
        {"the sideways wheel", mouse(3, 101, WHEEL_AWAY, MOUSE_HWHEELED), std::nullopt},
    };
    for (const Step& step : steps) {
        const std::optional<TerminalEvent> event = input.decode(step.record, window);
        if (!step.expected) {
            EXPECT_FALSE(event) << step.what;
            continue;
        }
        // The kind is checked first, because the mouse fields mean something only in a mouse
        // event.
        ASSERT_TRUE(event && event->kind == TerminalEvent::Mouse) << step.what;
        EXPECT_EQ(event->mouse.kind, step.expected->kind) << step.what;
        EXPECT_EQ(event->mouse.y, step.expected->y) << step.what;
        EXPECT_EQ(event->mouse.x, step.expected->x) << step.what;
    }
}

TEST(ConsoleInput, ANewSizeIsAResizeAndFocusIsNothing)
{
    ConsoleInput input;
    INPUT_RECORD size{};
    size.EventType = WINDOW_BUFFER_SIZE_EVENT;
    size.Event.WindowBufferSizeEvent.dwSize = COORD{100, 30};
    // Only the kind is checked: the event says that the size changed, and the new size in the
    // record is not compared.
    const auto event = input.decode(size, COORD{0, 0});
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, TerminalEvent::Resize);
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    EXPECT_FALSE(input.decode(focus, COORD{0, 0}));
}
