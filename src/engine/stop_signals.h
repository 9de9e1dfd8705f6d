// Ctrl-C and kill for the programs that run the demo in a loop: SIGINT and
// SIGTERM (on Windows: Ctrl-C, Ctrl-Break, the console closed, the session
// ending) raise a flag that the frame loop reads, so the program ends through
// its normal shutdown instead of dying mid-frame. Windows ends a process soon
// after its console closes, so there the handler holds the close back (for a
// bounded time) until the program says its shutdown is done, and the track
// saves still queued are written. Installed once on the main thread before
// SDL starts (SDL then leaves the signals alone); the flag is set from the
// handler and read on the main thread. One form for POSIX, one for Windows.
#pragma once

namespace stop_signals {

// Installs the handlers for SIGINT and SIGTERM.
void install();
// True once either signal has arrived.
bool requested();
// The program's shutdown is done (its saves written): a console close held
// back for it may go on. Called last on the main thread, after installing.
void finished();

#ifdef _WIN32
// How long a console close, log-off or shutdown is held back at most: within
// the five seconds Windows gives a console program before it ends it anyway.
constexpr unsigned long CLOSE_WAIT_MS = 4500;
// The console handler: raises the flag and, for a close, log-off or shutdown,
// waits until finished() or wait_ms; nonzero when the event was taken.
int handle_console_event(unsigned long event, unsigned long wait_ms);
#endif

} // namespace stop_signals
