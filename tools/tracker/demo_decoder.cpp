/*
 * Gathers incoming bytes in pending_ and takes whole messages off its front, leaving a partial one
 * for the next call. The greeting must be matched before any message is decoded, and a non-empty
 * error_ marks the stream as broken from then on.
 */
#include "demo_decoder.h"

#include "base/byte_order.h"
#include "sync/tracker_wire.h"

#include <cstdio>

namespace wire = tracker_wire;

bool DemoDecoder::feed(const uint8_t* bytes, size_t length, std::vector<DemoMessage>& out)
{
    if (failed()) {
        return false;
    }
    pending_.insert(pending_.end(), bytes, bytes + length);
    decode(out);
    return !failed();
}

void DemoDecoder::decode(std::vector<DemoMessage>& out)
{
    size_t at = 0;
    if (!greeted_) {
        // Checked as it comes, so a peer that is not a demo is refused at its first wrong byte.
        const long n = wire::match_greeting(wire::DEMO_GREETING, pending_.data(), pending_.size());
        if (n < 0) {
            error_ = "the peer did not greet as a demo";
            return;
        }
        // Incomplete so far: the bytes stay in pending_, and the next call matches from the first
        // one again.
        if (n == 0) {
            return;
        }
        greeted_ = true;
        at = static_cast<size_t>(n);
        out.push_back({DemoMessage::Greeting, {}, 0});
    }
    while (at < pending_.size()) {
        wire::Message message;
        const long n = wire::decode_message(wire::TO_EDITOR, &pending_[at], pending_.size() - at, &message);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            // Messages decoded before the bad one stay in out, though feed returns false.
            fail(n, &pending_[at]);
            return;
        }
        if (message.command == wire::CURRENT_ROW) {
            out.push_back({DemoMessage::CurrentRow, {}, message.row});
        } else {
            out.push_back({DemoMessage::RequestTrack, std::string(message.name), 0});
        }
        at += static_cast<size_t>(n);
    }
    // Erased once after the loop, so that the loop's offsets stay valid and the remaining bytes
    // move only once.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

void DemoDecoder::fail(long error, const uint8_t* message)
{
    char text[96];
    switch (error) {
    case wire::WIRE_BAD_NAME_LENGTH:
        // The length is read from the four big-endian bytes after the command byte.
        std::snprintf(text, sizeof text, "the demo requested a track with a name of %lu bytes",
                      static_cast<unsigned long>(byte_order::read_be32(message + 1)));
        break;
    case wire::WIRE_NAME_HOLDS_NUL:
        std::snprintf(text, sizeof text, "the demo requested a track whose name holds a NUL byte");
        break;
    default:
        std::snprintf(text, sizeof text, "the demo sent an unknown command byte 0x%02x", message[0]);
        break;
    }
    error_ = text;
}
