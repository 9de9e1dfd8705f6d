// The terminal the editor draws on and reads from, behind one set of calls:
// ncursesw on POSIX (terminal_posix.cpp), the console API on Windows
// (terminal_windows.cpp, for Windows Terminal and the classic console host).
// A screen of cells, each one glyph of UTF-8 text with a style, drawn into
// and then shown at once; the author's input as keys, mouse actions at a
// cell, pasted text, or a new size; and text put on the system's clipboard.
// Waiting for input also waits for the editor's sockets, so the editor
// sleeps until either has something. Owns the terminal's modes while it
// lives and gives them back when it goes; main thread only.
#pragma once

#include "input_events.h"
#include "sync/platform_socket.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct TextStyle {
    enum Attribute : uint8_t { BOLD = 1, DIM = 2, UNDERLINE = 4, REVERSE = 8 };
    // A colour pair, where the terminal has colours; Plain is the terminal's own.
    enum Colour : uint8_t { Plain, CursorRow, Marked, Refused, DemoRow };
    uint8_t attributes = 0;
    Colour colour = Plain;
};

class Terminal {
public:
    // Takes the terminal: no echo, keys as they are pressed (Ctrl-C, Ctrl-S
    // and Ctrl-R reach the editor as keys), the mouse where it is reported.
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Whether the program's input and output are a terminal it can take.
    static bool present();

    int lines() const;
    int columns() const;

    // Blanks the screen to draw on; nothing shows until show().
    void clear();
    // Text at a cell, one cell a glyph, cut at the screen's right edge.
    void put(int y, int x, const std::string& text, TextStyle style = {});
    void show();

    // The next input, waiting at most limit for it or for a socket to be
    // ready as asked; nothing when none came, when a socket woke the wait,
    // or when the input means nothing here.
    std::optional<TerminalEvent> next(std::span<const SocketInterest> sockets, std::chrono::milliseconds limit);

    // Puts UTF-8 text on the system's clipboard. On POSIX the terminal is
    // asked to (OSC 52), which works over SSH and inside tmux (with
    // set-clipboard on, into tmux's paste buffer); as terminals do not
    // answer, false only means the terminal is known to have no clipboard
    // (the Linux console) or the request could not be written. On Windows it
    // is the Windows clipboard, with "\r\n" line ends; false when it could
    // not be opened (another program holding it) or set.
    bool set_clipboard(const std::string& text);

private:
    struct State;
    std::unique_ptr<State> state_;
};
