// What ends the editor from outside, so it keeps its unsaved edits first:
// on POSIX a hang-up (the terminal or the SSH connection gone), kill or
// Ctrl-C from outside (end_signals_posix.cpp); on Windows the console
// closed, a log-off or a shut-down, which Windows holds back until the
// editor is done or a few seconds have passed (end_signals_windows.cpp,
// on the demo's own stop signals). Installed on the main thread before the
// terminal is taken; the handler only raises a flag, which the editor's loop
// reads.
#pragma once

namespace end_signals {

void install();
// Why the editor was ended, in words; null while nothing has ended it.
const char* ended();
// The edits are kept: ends the program as what ended it expects, and returns
// the status main returns where that does not end it at once.
int finish();

} // namespace end_signals
