#include "engine/stop_signals.h"

#include <SDL3/SDL_hints.h>

#include <windows.h>

namespace stop_signals {

namespace {

volatile LONG stop = 0;

// Ctrl-C, Ctrl-Break, the console window closed, the session ending: the
// Windows forms of SIGINT and SIGTERM. Runs on a thread Windows makes for it.
BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        InterlockedExchange(&stop, 1);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void install()
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool requested()
{
    return InterlockedCompareExchange(&stop, 0, 0) != 0;
}

} // namespace stop_signals
