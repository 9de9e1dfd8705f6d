// A terminal for tests of the editor: a detached tmux session on a private
// server socket, of a fixed size, running one command; keys go in with
// send-keys and the screen comes back as text with capture-pane. The server
// is killed with the object. Test thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class TmuxSession {
public:
    // Starts command (its words) in folder, in a terminal of columns x lines with a UTF-8 locale.
    TmuxSession(const std::vector<std::string>& command, const std::string& folder, int columns = 160, int lines = 48);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Sends tmux key names ("Left", "Space", "C-s") or literal text, one after another.
    void send_keys(const std::vector<std::string>& keys) const;
    // Sends bytes as the terminal would pass them on, such as a mouse report.
    void send_text(const std::string& text) const;
    // A mouse report in the terminal's X10 form: button 0 is a press of the
    // first button, 3 a release, 32 a move with it down, 64 and 65 the wheel;
    // column and line count from 0.
    void send_mouse(int button, int column, int line) const;
    // Lets the program set tmux's paste buffer with OSC 52 (set-clipboard on).
    void take_clipboard() const;
    // tmux's newest paste buffer; empty when there is none.
    std::string paste_buffer() const;
    // Pastes the text as tmux's paste-buffer -p does: bracketed, when the program asked for that.
    void paste(const std::string& text) const;
    // The screen's text, one line per terminal line; empty once the session has ended.
    std::string screen() const;
    // Waits until the screen satisfies the condition; false on timeout.
    bool wait_for_screen(const std::function<bool(const std::string&)>& condition,
                         std::chrono::milliseconds timeout) const;
    // Whether the command still runs.
    bool running() const;

private:
    std::vector<std::string> tmux(const std::vector<std::string>& arguments) const;
    std::string socket_;
};
