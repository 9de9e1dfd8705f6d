#include "end_signals.h"

#include "engine/stop_signals.h"

namespace end_signals {

void install()
{
    stop_signals::install();
}

const char* ended()
{
    return stop_signals::requested() ? "ended by its console (closed, log-off, shut-down or Ctrl-Break)" : nullptr;
}

int finish()
{
    // The close held back by the console handler goes on, and Windows ends the program.
    stop_signals::finished();
    return 1;
}

} // namespace end_signals
