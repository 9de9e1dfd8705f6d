// The one log format of every pixora tool: SDL's log functions (as the engine
// uses them) written to standard error as "<program>: <message>", one line per
// message. Installed once at the start of main; SDL calls the output function
// from whichever thread logs, and it writes the whole line in one call.
#pragma once

namespace tool_log {

// Routes SDL's log output to standard error with the program's name in front.
void install(const char* program);

} // namespace tool_log
