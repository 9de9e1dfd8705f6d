#include "typed_keys.h"

namespace {

struct ControlKey {
    uint32_t character;
    KeyPress::Kind kind;
};

// Ctrl-H is Backspace where a terminal sends it for that key, and Ctrl-J
// Enter, as a line feed.
constexpr ControlKey CONTROL_KEYS[] = {
    {'\n', KeyPress::Enter},  {'\r', KeyPress::Enter}, {27, KeyPress::Escape}, {127, KeyPress::Backspace},
    {8, KeyPress::Backspace}, {3, KeyPress::CtrlC},    {18, KeyPress::CtrlR},  {19, KeyPress::CtrlS},
};

} // namespace

std::optional<KeyPress> typed_key(uint32_t character)
{
    for (const ControlKey& key : CONTROL_KEYS) {
        if (key.character == character) {
            return KeyPress{key.kind};
        }
    }
    if (character >= 32 && character < 127) {
        return KeyPress{KeyPress::Char, static_cast<char>(character)};
    }
    return std::nullopt;
}
