#include "end_signals.h"

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <signal.h>

namespace end_signals {

namespace {

volatile std::sig_atomic_t ended_by = 0;

void on_end_signal(int signal)
{
    ended_by = signal;
}

} // namespace

void install()
{
    // No SA_RESTART: the signal also ends the editor's wait for input.
    struct sigaction action { };
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
}

const char* ended()
{
    return ended_by ? strsignal(ended_by) : nullptr;
}

int finish()
{
    // Ended as the signal ends a program, so whoever sent it sees that it worked.
    const int signal = ended_by;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return 1;
}

} // namespace end_signals
