// Ctrl-C and kill for the programs that run the demo in a loop: SIGINT and
// SIGTERM (on Windows: Ctrl-C, Ctrl-Break, the console closed) raise a flag
// that the frame loop reads, so the program ends through its normal shutdown
// instead of dying mid-frame. Installed once on the main thread before SDL
// starts (SDL then leaves the signals alone); the flag is set from the
// handler and read on the main thread. One form for POSIX, one for Windows.
#pragma once

namespace stop_signals {

// Installs the handlers for SIGINT and SIGTERM.
void install();
// True once either signal has arrived.
bool requested();

} // namespace stop_signals
