#include "terminal.h"

#include "base64.h"
#include "paste_reader.h"
#include "typed_keys.h"

#include <ncursesw/curses.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long the rest of a paste (or of its marker) may keep the editor waiting
// before what came is taken as it is.
constexpr milliseconds PASTE_SILENCE{500};

// A terminal key as the editor's key; nothing for a key that means nothing here.
std::optional<KeyPress> key_of(int kind, wint_t key)
{
    if (kind == KEY_CODE_YES) {
        switch (key) {
        case KEY_UP:
            return KeyPress{KeyPress::Up};
        case KEY_DOWN:
            return KeyPress{KeyPress::Down};
        case KEY_LEFT:
            return KeyPress{KeyPress::Left};
        case KEY_RIGHT:
            return KeyPress{KeyPress::Right};
        case KEY_PPAGE:
            return KeyPress{KeyPress::PageUp};
        case KEY_NPAGE:
            return KeyPress{KeyPress::PageDown};
        case KEY_HOME:
            return KeyPress{KeyPress::Home};
        case KEY_END:
            return KeyPress{KeyPress::End};
        case KEY_DC:
            return KeyPress{KeyPress::Delete};
        case KEY_IC:
            return KeyPress{KeyPress::Insert};
        case KEY_F(1):
            return KeyPress{KeyPress::F1};
        case KEY_BACKSPACE:
            return KeyPress{KeyPress::Backspace};
        case KEY_ENTER:
            return KeyPress{KeyPress::Enter};
        }
        return std::nullopt;
    }
    return typed_key(static_cast<uint32_t>(key));
}

std::optional<TerminalEvent> mouse_event()
{
    MEVENT event{};
    if (getmouse(&event) != OK) {
        return std::nullopt;
    }
    TerminalEvent out{TerminalEvent::Mouse, {}, {TerminalMouse::Press, event.y, event.x}, {}};
    if (event.bstate & BUTTON4_PRESSED) {
        out.mouse.kind = TerminalMouse::WheelUp;
    } else if (event.bstate & BUTTON5_PRESSED) {
        out.mouse.kind = TerminalMouse::WheelDown;
    } else if (event.bstate & BUTTON1_PRESSED) {
        out.mouse.kind = TerminalMouse::Press;
    } else if (event.bstate & REPORT_MOUSE_POSITION) {
        out.mouse.kind = TerminalMouse::Drag;
    } else {
        return std::nullopt;
    }
    return out;
}

attr_t attributes_of(TextStyle style, bool colours)
{
    attr_t attributes = A_NORMAL;
    if (style.attributes & TextStyle::BOLD) {
        attributes |= A_BOLD;
    }
    if (style.attributes & TextStyle::DIM) {
        attributes |= A_DIM;
    }
    if (style.attributes & TextStyle::UNDERLINE) {
        attributes |= A_UNDERLINE;
    }
    if (style.attributes & TextStyle::REVERSE) {
        attributes |= A_REVERSE;
    }
    if (style.colour != TextStyle::Plain) {
        if (colours) {
            attributes |= COLOR_PAIR(style.colour);
        } else if (style.colour == TextStyle::Marked) {
            attributes |= A_STANDOUT;
        } else if (style.colour == TextStyle::CursorRow) {
            attributes |= A_BOLD;
        }
    }
    return attributes;
}

} // namespace

struct Terminal::State {
    bool mouse_drags = false; // the terminal was asked to report moves while a button is down
    bool colours = false;
    PasteReader paste;
    std::deque<TerminalEvent> events;    // read, not yet handed out
    steady_clock::time_point give_up_at; // for a paste or marker held, with nothing more come

    // The events the paste reader has ready.
    void take_ready()
    {
        while (std::optional<PasteReader::Output> out = paste.take()) {
            if (const auto* text = std::get_if<std::string>(&*out)) {
                events.push_back({TerminalEvent::Paste, {}, {}, *text});
                continue;
            }
            const auto unit = std::get<PasteReader::Unit>(*out);
            if (const std::optional<KeyPress> key = key_of(unit.code ? KEY_CODE_YES : OK, unit.value)) {
                events.push_back({TerminalEvent::Key, *key, {}, {}});
            }
        }
    }

    // What curses holds now, until an event is ready; the oldest event ready.
    std::optional<TerminalEvent> read_waiting()
    {
        timeout(0);
        bool read = false;
        bool dry = false;
        while (events.empty() && !dry) {
            wint_t key = 0;
            const int kind = get_wch(&key);
            if (kind == ERR) {
                dry = true;
            } else if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
                read = true;
                events.push_back({TerminalEvent::Resize, {}, {}, {}});
            } else if (kind == KEY_CODE_YES && key == KEY_MOUSE) {
                read = true;
                if (std::optional<TerminalEvent> mouse = mouse_event()) {
                    events.push_back(*mouse);
                }
            } else {
                read = true;
                paste.feed({kind == KEY_CODE_YES, static_cast<uint32_t>(key)});
                take_ready();
            }
        }
        const steady_clock::time_point now = steady_clock::now();
        if (read) {
            give_up_at = now + PASTE_SILENCE;
        }
        if (dry) {
            paste.ran_dry();
            if (!read && paste.waiting() && now >= give_up_at) {
                paste.give_up();
            }
            take_ready();
        }
        if (events.empty()) {
            return std::nullopt;
        }
        TerminalEvent event = std::move(events.front());
        events.pop_front();
        return event;
    }
};

bool Terminal::present()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

Terminal::Terminal() : state_(std::make_unique<State>())
{
    // Wide characters for the glyphs and the curve need a UTF-8 locale; numbers
    // keep the C locale's decimal point, as the files and the text have it.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    initscr();
    raw();  // Ctrl-C, Ctrl-S and Ctrl-R reach the editor as keys
    nonl(); // a pasted "\r\n" stays one line end rather than two
    noecho();
    keypad(stdscr, TRUE);
    // Long enough that an arrow key's escape sequence arrives whole over SSH or on a busy machine.
    set_escdelay(100);
    curs_set(0);
    // The mouse, where the terminal reports it: presses at once (no click
    // timing), and moves while a button is down, for drags.
    if (mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
                  nullptr) != 0) {
        mouseinterval(0);
        state_->mouse_drags = true;
        std::fputs("\033[?1002h", stdout);
        std::fflush(stdout);
    }
    // What the author pastes comes marked, so it is text rather than keys.
    std::fputs("\033[?2004h", stdout);
    std::fflush(stdout);
    if (has_colors()) {
        state_->colours = true;
        start_color();
        use_default_colors();
        init_pair(TextStyle::CursorRow, COLOR_BLACK, COLOR_CYAN);
        init_pair(TextStyle::Marked, COLOR_BLACK, COLOR_YELLOW);
        init_pair(TextStyle::Refused, COLOR_RED, -1);
        init_pair(TextStyle::DemoRow, COLOR_GREEN, -1);
    }
}

Terminal::~Terminal()
{
    if (state_->mouse_drags) {
        std::fputs("\033[?1002l", stdout);
    }
    std::fputs("\033[?2004l", stdout);
    std::fflush(stdout);
    endwin();
}

int Terminal::lines() const
{
    return LINES;
}

int Terminal::columns() const
{
    return COLS;
}

void Terminal::clear()
{
    erase();
}

void Terminal::put(int y, int x, const std::string& text, TextStyle style)
{
    const attr_t attributes = attributes_of(style, state_->colours);
    attron(attributes);
    mvaddstr(y, x, text.c_str());
    attroff(attributes);
}

void Terminal::show()
{
    refresh();
}

std::optional<TerminalEvent> Terminal::next(std::span<const SocketInterest> sockets, milliseconds limit)
{
    State& s = *state_;
    // What curses already holds first: a burst of keys is read at once.
    if (std::optional<TerminalEvent> event = s.read_waiting()) {
        return event;
    }
    if (s.paste.waiting()) {
        limit = std::clamp(std::chrono::ceil<milliseconds>(s.give_up_at - steady_clock::now()), milliseconds{0}, limit);
    }
    std::vector<pollfd> waits{{STDIN_FILENO, POLLIN, 0}};
    for (const SocketInterest& interest : sockets) {
        if (interest.socket != NO_SOCKET) {
            const short events = static_cast<short>(((interest.wanted & SOCKET_READABLE) ? POLLIN : 0) |
                                                    ((interest.wanted & SOCKET_WRITEABLE) ? POLLOUT : 0));
            waits.push_back({static_cast<int>(interest.socket), events, 0});
        }
    }
    // A signal (a new size, a hang-up) ends the wait early, which is what it is for.
    poll(waits.data(), waits.size(), static_cast<int>(limit.count()));
    return s.read_waiting();
}

bool Terminal::set_clipboard(const std::string& text)
{
    // The Linux console has no clipboard, and would show the request's text.
    if (std::strncmp(termname(), "linux", 5) == 0) {
        return false;
    }
    // Curses has written all it had by the end of show(), so the request
    // goes out after the screen it drew, and changes no cell of it.
    const std::string request = "\033]52;c;" + base64(text) + "\a";
    return std::fwrite(request.data(), 1, request.size(), stdout) == request.size() && std::fflush(stdout) == 0;
}
