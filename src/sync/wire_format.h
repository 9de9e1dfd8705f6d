// What both ends of the tracker connection agree on, byte for byte: the two
// greetings and the command byte that opens every later message. The demo's
// protocol and the tracker editor both read them from here. Constants only.
#pragma once

#include <cstdint>
#include <string_view>

namespace tracker_wire {

// The demo speaks first; the editor answers.
inline constexpr std::string_view DEMO_GREETING = "hello, synctracker!";
inline constexpr std::string_view EDITOR_GREETING = "hello, demo!";

enum Command : uint8_t {
    PUT_KEY = 0,
    REMOVE_KEY = 1,
    REQUEST_TRACK = 2,
    CURRENT_ROW = 3,
    PAUSE_STATE = 4,
    SAVE_ALL = 5,
};

} // namespace tracker_wire
