// The tracker protocol as the editor sees it: the greetings and command bytes
// of the one TCP stream between the editor and the demo, and the encoders of
// the messages the editor sends. Pure functions over bytes; any thread.
#pragma once

#include "sync/track.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

// What the demo says first, and what the editor answers.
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

// Each encoder appends one whole message to out.
void greeting_reply(Bytes& out);
void put_key(Bytes& out, uint32_t track_index, const TrackKey& key);
void remove_key(Bytes& out, uint32_t track_index, int32_t row);
void seek(Bytes& out, int32_t row);
void pause(Bytes& out, bool paused);
void save_all(Bytes& out);

} // namespace wire
