#include "engine/quiet_stderr.h"

// Windows' sound libraries report through SDL, not the console: nothing to hide.
QuietStderr::QuietStderr() = default;

QuietStderr::~QuietStderr() = default;
