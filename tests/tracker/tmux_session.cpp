/*
 * Drives a program in a terminal by running the tmux client once for each operation. Each command
 * line is built by tmux(), which aims it at this object's own server, and goes through
 * testsupport::run_command. Calls that type or paste then sleep 60 ms, so the program can draw
 * before the test looks. Calls that read check the client's exit status, so an ended session gives
 * an empty screen, not an error.
 */
#include "tmux_session.h"

#include "support/process.h"

#include <thread>
#include <unistd.h>

namespace {

const char* const SESSION = "editor";

} // namespace

// The process id keeps test processes that run side by side on separate servers. Within one
// process the socket and session names repeat, so only one object may live at a time.
TmuxSession::TmuxSession(const std::vector<std::string>& command, const std::string& folder, int columns, int lines)
    : socket_("pixora-editor-test-" + std::to_string(getpid()))
{
    // -d starts the session without attaching, so the test needs no terminal, and -x and -y then
    // give the size. env sets the locale for the command whose words follow.
    std::vector<std::string> arguments = {
        "new-session",         "-d", "-s",   SESSION, "-x",          std::to_string(columns), "-y",
        std::to_string(lines), "-c", folder, "env",   "LANG=C.UTF-8"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    testsupport::run_command(tmux(arguments));
}

TmuxSession::~TmuxSession()
{
    testsupport::run_command(tmux({"kill-server"}));
}

std::vector<std::string> TmuxSession::tmux(const std::vector<std::string>& arguments) const
{
    // -L and -f belong to tmux itself and must precede the subcommand. The empty configuration
    // keeps the user's own settings out of the tests.
    std::vector<std::string> argv = {"tmux", "-L", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) const
{
    for (const std::string& key : keys) {
        testsupport::run_command(tmux({"send-keys", "-t", SESSION, key}));
        // One key at a time, as a person types, so each is drawn before the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

void TmuxSession::send_text(const std::string& text) const
{
    // With -l, "Left" arrives as four letters, not as the arrow key.
    testsupport::run_command(tmux({"send-keys", "-t", SESSION, "-l", text}));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void TmuxSession::send_mouse(int button, int column, int line) const
{
    // Each number travels as one byte, offset past the control characters.
    send_text(std::string("\033[M") + static_cast<char>(32 + button) + static_cast<char>(33 + column) +
              static_cast<char>(33 + line));
}

void TmuxSession::take_clipboard() const
{
    testsupport::run_command(tmux({"set-option", "-g", "set-clipboard", "on"}));
}

std::string TmuxSession::paste_buffer() const
{
    testsupport::ExitStatus status;
    const std::string text = testsupport::run_command(tmux({"show-buffer"}), &status);
    return status.exited && status.code == 0 ? text : std::string();
}

void TmuxSession::paste(const std::string& text) const
{
    // The -- lets the text begin with a dash, and -d below deletes the named buffer once it is
    // pasted.
    testsupport::run_command(tmux({"set-buffer", "-b", "pixora-test", "--", text}));
    testsupport::run_command(tmux({"paste-buffer", "-p", "-d", "-b", "pixora-test", "-t", SESSION}));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

std::string TmuxSession::screen() const
{
    testsupport::ExitStatus status;
    const std::string text = testsupport::run_command(tmux({"capture-pane", "-p", "-t", SESSION}), &status);
    return status.exited && status.code == 0 ? text : std::string();
}

bool TmuxSession::wait_for_screen(const std::function<bool(const std::string&)>& condition,
                                  std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition(screen())) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // One last look catches a change during the final sleep, and lets a zero timeout still test
    // the screen once.
    return condition(screen());
}

bool TmuxSession::running() const
{
    testsupport::ExitStatus status;
    testsupport::run_command(tmux({"has-session", "-t", SESSION}), &status);
    return status.exited && status.code == 0;
}
