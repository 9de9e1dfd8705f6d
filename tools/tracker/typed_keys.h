// What a typed character means to the editor, on every platform: the control
// characters a terminal or the console sends for Enter, Escape, Backspace and
// the Ctrl keys the editor takes, and printable ASCII as itself. The
// terminal's named keys (arrows, pages, F1) are the platform's own, and
// come before this. Pure; main thread.
#pragma once

#include "input_events.h"

#include <cstdint>
#include <optional>

// The key a typed character is; nothing for one that means nothing here.
std::optional<KeyPress> typed_key(uint32_t character);
