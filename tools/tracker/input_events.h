// The author's input as the terminal reads it and the editor takes it: a
// key, the mouse at a cell of the screen, pasted text, or a new size. Plain
// records below both, so the terminal knows nothing of the editor and the
// editor nothing of the terminal. Main thread only.
#pragma once

#include <string>

// A key as the editor understands it; printable characters come as Char.
struct KeyPress {
    enum Kind {
        Char,
        Up,
        Down,
        Left,
        Right,
        PageUp,
        PageDown,
        Home,
        End,
        Enter,
        Escape,
        Delete,
        Insert,
        Backspace,
        F1,
        CtrlR,
        CtrlS,
        CtrlC,
    };
    Kind kind = Char;
    char ch = 0;
};

// The mouse at a cell of the screen, where the terminal reports it.
struct TerminalMouse {
    enum Kind { Press, Drag, WheelUp, WheelDown };
    Kind kind = Press;
    int y = 0;
    int x = 0;
};

struct TerminalEvent {
    enum Kind { Key, Mouse, Resize, Paste };
    Kind kind = Resize;
    KeyPress key;
    TerminalMouse mouse;
    // What the author pasted, as UTF-8 with "\n" line ends (next() gives no empty paste).
    std::string text;
};
