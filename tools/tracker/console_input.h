// The Windows console's input records as the editor's terminal events: keys
// by their virtual key or the character they type, the mouse at a cell of
// the window (presses, drags with the left button down, the wheel), a new
// size, and Ctrl-V as a paste. Remembers the left button between
// records, since the console reports its state, not its changes. Windows
// only; main thread.
#pragma once

#include "terminal.h"

#include <optional>

#include <windows.h>

class ConsoleInput {
public:
    // The event a record means, with the window's top-left cell in the
    // buffer (mouse positions are the buffer's); nothing for a record that
    // means nothing here (a key let go, focus, a move without the button).
    // Ctrl-V is a Paste with no text: what it pastes is the clipboard's,
    // which the terminal reads.
    std::optional<TerminalEvent> decode(const INPUT_RECORD& record, COORD window);

private:
    bool left_down_ = false;
};
