#include "console_input.h"

#include "typed_keys.h"

namespace {

std::optional<KeyPress> key_of(const KEY_EVENT_RECORD& key)
{
    if (!key.bKeyDown) {
        return std::nullopt;
    }
    switch (key.wVirtualKeyCode) {
    case VK_UP:
        return KeyPress{KeyPress::Up};
    case VK_DOWN:
        return KeyPress{KeyPress::Down};
    case VK_LEFT:
        return KeyPress{KeyPress::Left};
    case VK_RIGHT:
        return KeyPress{KeyPress::Right};
    case VK_PRIOR:
        return KeyPress{KeyPress::PageUp};
    case VK_NEXT:
        return KeyPress{KeyPress::PageDown};
    case VK_HOME:
        return KeyPress{KeyPress::Home};
    case VK_END:
        return KeyPress{KeyPress::End};
    case VK_DELETE:
        return KeyPress{KeyPress::Delete};
    case VK_INSERT:
        return KeyPress{KeyPress::Insert};
    case VK_F1:
        return KeyPress{KeyPress::F1};
    case VK_BACK:
        return KeyPress{KeyPress::Backspace};
    case VK_RETURN:
        return KeyPress{KeyPress::Enter};
    case VK_ESCAPE:
        return KeyPress{KeyPress::Escape};
    }
    // Ctrl with a letter types its control character in the classic console
    // and Windows Terminal alike; the letter's key says it where one does not.
    const bool control = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    switch (control ? key.wVirtualKeyCode : 0) {
    case 'C':
        return KeyPress{KeyPress::CtrlC};
    case 'R':
        return KeyPress{KeyPress::CtrlR};
    case 'S':
        return KeyPress{KeyPress::CtrlS};
    }
    return typed_key(key.uChar.UnicodeChar);
}

// Ctrl-V, by its character or, where the console left that out, its key.
bool pastes(const KEY_EVENT_RECORD& key)
{
    const bool control = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    return key.bKeyDown && (key.uChar.UnicodeChar == 22 || (control && key.wVirtualKeyCode == 'V'));
}

} // namespace

std::optional<TerminalEvent> ConsoleInput::decode(const INPUT_RECORD& record, COORD window)
{
    switch (record.EventType) {
    case KEY_EVENT:
        if (pastes(record.Event.KeyEvent)) {
            return TerminalEvent{TerminalEvent::Paste, {}, {}, {}};
        }
        if (const std::optional<KeyPress> key = key_of(record.Event.KeyEvent)) {
            return TerminalEvent{TerminalEvent::Key, *key, {}, {}};
        }
        return std::nullopt;
    case WINDOW_BUFFER_SIZE_EVENT:
        return TerminalEvent{TerminalEvent::Resize, {}, {}, {}};
    case MOUSE_EVENT:
        break;
    default:
        return std::nullopt;
    }
    const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
    // With the window scrolled to buffer row 100, a click at buffer row 103 is row 3 of the
    // window.
    TerminalEvent event{TerminalEvent::Mouse,
                        {},
                        {TerminalMouse::Press, mouse.dwMousePosition.Y - window.Y, mouse.dwMousePosition.X - window.X},
                        {}};
    if (mouse.dwEventFlags & MOUSE_WHEELED) {
        // The wheel's turn is the high word, signed: away from the author is up.
        const auto turn = static_cast<short>(HIWORD(mouse.dwButtonState));
        // A high word of 120 is a turn up; 0xFF88 reads as -120 through the cast, a turn down.
        event.mouse.kind = turn > 0 ? TerminalMouse::WheelUp : TerminalMouse::WheelDown;
        return event;
    }
    if (mouse.dwEventFlags & MOUSE_HWHEELED) {
        return std::nullopt;
    }
    const bool left = (mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
    // The old state is kept before it is overwritten, and a release is stored before the early
    // return; otherwise the next press would pass for a drag or be dropped.
    const bool was_down = left_down_;
    left_down_ = left;
    if (!left) {
        return std::nullopt;
    }
    event.mouse.kind = was_down && (mouse.dwEventFlags & MOUSE_MOVED) ? TerminalMouse::Drag : TerminalMouse::Press;
    if (was_down && event.mouse.kind == TerminalMouse::Press) {
        // Another button changed while the left one stays down: nothing new for the grid.
        return std::nullopt;
    }
    return event;
}
