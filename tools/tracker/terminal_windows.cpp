#include "terminal.h"

// Windows Sockets before anything that brings in windows.h.
#include <winsock2.h>

#include "console_input.h"
#include "utf8.h"
#include "windows_clipboard.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <windows.h>

namespace {

constexpr WORD GREY = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// The console's colours for a style: the terminal's grey on black, bright
// for bold, dark grey for dim, and the pairs the POSIX form asks curses for.
WORD attributes_of(TextStyle style)
{
    WORD foreground = GREY;
    WORD background = 0;
    switch (style.colour) {
    case TextStyle::Plain:
        break;
    case TextStyle::CursorRow:
        foreground = 0;
        background = BACKGROUND_GREEN | BACKGROUND_BLUE;
        break;
    case TextStyle::Marked:
        foreground = 0;
        background = BACKGROUND_RED | BACKGROUND_GREEN;
        break;
    case TextStyle::Refused:
        foreground = FOREGROUND_RED;
        break;
    case TextStyle::DemoRow:
        foreground = FOREGROUND_GREEN;
        break;
    }
    if (style.attributes & TextStyle::BOLD) {
        foreground |= FOREGROUND_INTENSITY;
    } else if (style.attributes & TextStyle::DIM) {
        foreground = FOREGROUND_INTENSITY;
    }
    if (style.attributes & TextStyle::REVERSE) {
        const WORD swapped = static_cast<WORD>((foreground << 4) | (background >> 4));
        return static_cast<WORD>(swapped | ((style.attributes & TextStyle::UNDERLINE) ? COMMON_LVB_UNDERSCORE : 0));
    }
    return static_cast<WORD>(foreground | background |
                             ((style.attributes & TextStyle::UNDERLINE) ? COMMON_LVB_UNDERSCORE : 0));
}

// The next glyph of UTF-8 text as one UTF-16 unit, and how many bytes it
// took; a glyph outside the basic plane, or a broken one, is U+FFFD.
wchar_t next_glyph(const std::string& text, size_t at, size_t* length)
{
    *length = utf8_glyph_length(text, at);
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (*length == 1 && lead < 0x80) {
        return lead;
    }
    if (*length == 2 && lead >= 0xC0 && lead < 0xE0) {
        return static_cast<wchar_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F));
    }
    if (*length == 3 && lead >= 0xE0 && lead < 0xF0) {
        return static_cast<wchar_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    }
    return 0xFFFD;
}

} // namespace

struct Terminal::State {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE shown = INVALID_HANDLE_VALUE; // the console's screen before, given back at the end
    HANDLE screen = INVALID_HANDLE_VALUE;
    DWORD input_mode = 0;
    ConsoleInput decoder;
    WSAEVENT sockets = WSA_INVALID_EVENT;
    SMALL_RECT window{};
    int lines = 1;
    int columns = 1;
    std::vector<CHAR_INFO> cells;

    // The window's size and place, as the console has them now.
    void measure()
    {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(screen, &info)) {
            window = info.srWindow;
            lines = std::max(1, window.Bottom - window.Top + 1);
            columns = std::max(1, window.Right - window.Left + 1);
        }
    }

    // One input record, if one waits, as an event; nothing when none waits
    // or it means nothing here.
    std::optional<TerminalEvent> read_one(bool* read)
    {
        DWORD waiting = 0;
        *read = false;
        if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) {
            return std::nullopt;
        }
        INPUT_RECORD record{};
        DWORD count = 0;
        if (!ReadConsoleInputW(input, &record, 1, &count) || count == 0) {
            return std::nullopt;
        }
        *read = true;
        std::optional<TerminalEvent> event = decoder.decode(record, COORD{window.Left, window.Top});
        if (event && event->kind == TerminalEvent::Paste) {
            // A paste of an empty clipboard, or one holding no text, is nothing.
            std::optional<std::string> text = clipboard_text();
            if (!text || text->empty()) {
                return std::nullopt;
            }
            event->text = std::move(*text);
        }
        return event;
    }

    // Every record that waits, until one means something.
    std::optional<TerminalEvent> read_waiting()
    {
        for (bool read = true; read;) {
            if (std::optional<TerminalEvent> event = read_one(&read)) {
                return event;
            }
        }
        return std::nullopt;
    }
};

bool Terminal::present()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

Terminal::Terminal() : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.input = GetStdHandle(STD_INPUT_HANDLE);
    GetConsoleMode(s.input, &s.input_mode);
    // Keys as they are pressed, Ctrl-C among them; the mouse for the editor
    // rather than for the console's selection; a new size as an event.
    SetConsoleMode(s.input, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS);
    // A screen of its own, as curses takes the alternate screen: what the
    // console showed before comes back when the editor ends.
    s.shown = GetStdHandle(STD_OUTPUT_HANDLE);
    s.screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (s.screen == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(s.screen)) {
        if (s.screen != INVALID_HANDLE_VALUE) {
            CloseHandle(s.screen);
        }
        s.screen = s.shown;
    }
    CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(s.screen, &cursor);
    s.sockets = WSACreateEvent();
    s.measure();
}

Terminal::~Terminal()
{
    State& s = *state_;
    if (s.sockets != WSA_INVALID_EVENT) {
        WSACloseEvent(s.sockets);
    }
    if (s.screen != s.shown) {
        SetConsoleActiveScreenBuffer(s.shown);
        CloseHandle(s.screen);
    }
    SetConsoleMode(s.input, s.input_mode);
}

int Terminal::lines() const
{
    return state_->lines;
}

int Terminal::columns() const
{
    return state_->columns;
}

void Terminal::clear()
{
    State& s = *state_;
    s.measure();
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = GREY;
    s.cells.assign(static_cast<size_t>(s.lines) * static_cast<size_t>(s.columns), blank);
}

void Terminal::put(int y, int x, const std::string& text, TextStyle style)
{
    State& s = *state_;
    if (y < 0 || y >= s.lines || x < 0) {
        return;
    }
    const WORD attributes = attributes_of(style);
    for (size_t at = 0, length = 0; at < text.size() && x < s.columns; at += length, ++x) {
        CHAR_INFO& cell = s.cells[static_cast<size_t>(y) * static_cast<size_t>(s.columns) + static_cast<size_t>(x)];
        cell.Char.UnicodeChar = next_glyph(text, at, &length);
        cell.Attributes = attributes;
    }
}

void Terminal::show()
{
    State& s = *state_;
    SMALL_RECT area = s.window;
    WriteConsoleOutputW(s.screen, s.cells.data(), COORD{static_cast<SHORT>(s.columns), static_cast<SHORT>(s.lines)},
                        COORD{0, 0}, &area);
}

std::optional<TerminalEvent> Terminal::next(std::span<const SocketInterest> sockets, std::chrono::milliseconds limit)
{
    State& s = *state_;
    if (std::optional<TerminalEvent> event = s.read_waiting()) {
        return event;
    }
    // The sockets signal one event while the wait lasts, and are let go
    // after it (an association would pass to every socket they accept).
    for (const SocketInterest& interest : sockets) {
        if (interest.socket == NO_SOCKET) {
            continue;
        }
        const long events = ((interest.wanted & SOCKET_READABLE) ? FD_READ | FD_ACCEPT | FD_CLOSE : 0) |
            ((interest.wanted & SOCKET_WRITEABLE) ? FD_WRITE : 0);
        WSAEventSelect(static_cast<SOCKET>(interest.socket), s.sockets, events);
    }
    const HANDLE waits[] = {s.input, s.sockets};
    WaitForMultipleObjects(s.sockets != WSA_INVALID_EVENT ? 2 : 1, waits, FALSE, static_cast<DWORD>(limit.count()));
    for (const SocketInterest& interest : sockets) {
        if (interest.socket != NO_SOCKET) {
            WSAEventSelect(static_cast<SOCKET>(interest.socket), nullptr, 0);
        }
    }
    WSAResetEvent(s.sockets);
    return s.read_waiting();
}

bool Terminal::set_clipboard(const std::string& text)
{
    return set_clipboard_text(text);
}
