#include "engine/stop_signals.h"

#include <SDL3/SDL_hints.h>

#include <windows.h>

namespace stop_signals {

namespace {

volatile LONG stop = 0;
// Set by finished(); manual-reset, so every close waiting on it goes on.
HANDLE shutdown_done = nullptr;

// Runs on a thread Windows makes for it.
BOOL WINAPI on_console_event(DWORD event)
{
    return handle_console_event(event, CLOSE_WAIT_MS) ? TRUE : FALSE;
}

} // namespace

int handle_console_event(unsigned long event, unsigned long wait_ms)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        InterlockedExchange(&stop, 1);
        return 1;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Windows ends the process as soon as this returns: not before the
        // frame loop has ended and the program has shut down.
        InterlockedExchange(&stop, 1);
        if (shutdown_done) {
            WaitForSingleObject(shutdown_done, wait_ms);
        }
        return 1;
    }
    return 0;
}

void install()
{
    shutdown_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool requested()
{
    return InterlockedCompareExchange(&stop, 0, 0) != 0;
}

void finished()
{
    if (shutdown_done) {
        SetEvent(shutdown_done);
    }
}

} // namespace stop_signals
