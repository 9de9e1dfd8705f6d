#include "engine/stop_signals.h"

#include <SDL3/SDL_hints.h>

#include <csignal>

namespace stop_signals {

namespace {

volatile std::sig_atomic_t stop = 0;

void on_signal(int)
{
    stop = 1;
}

} // namespace

void install()
{
    struct sigaction action { };
    action.sa_handler = on_signal;
    // A blocking call the signal lands in carries on rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // SDL would otherwise turn both into a quit event, which the event poll discards.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool requested()
{
    return stop != 0;
}

// Nothing waits for it here: SIGINT and SIGTERM end nothing but the loop.
void finished() { }

} // namespace stop_signals
