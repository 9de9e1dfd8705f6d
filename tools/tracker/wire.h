// The tracker protocol as the editor sees it: the greetings and command bytes
// of the one TCP stream between the editor and the demo, and the encoders of
// the messages the editor sends. Pure functions over bytes; any thread.
#pragma once

#include "sync/track.h"
#include "sync/wire_format.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace wire {

using Bytes = std::vector<uint8_t>;

// The greetings and command bytes, shared with the demo's side.
using tracker_wire::Command;
using tracker_wire::DEMO_GREETING;
using tracker_wire::EDITOR_GREETING;
using enum tracker_wire::Command;

// Each encoder appends one whole message to out.
void greeting_reply(Bytes& out);
void put_key(Bytes& out, uint32_t track_index, const TrackKey& key);
void remove_key(Bytes& out, uint32_t track_index, int32_t row);
void seek(Bytes& out, int32_t row);
void pause(Bytes& out, bool paused);
void save_all(Bytes& out);

} // namespace wire
