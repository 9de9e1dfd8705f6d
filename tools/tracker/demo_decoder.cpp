#include "demo_decoder.h"

#include "base/byte_order.h"
#include "wire.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t HEADER = 5; // command byte and one 32-bit word

} // namespace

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
        // Checked byte by byte, so a peer that is not a demo is refused at its first wrong byte.
        const std::string_view greeting = wire::DEMO_GREETING;
        const size_t n = std::min(pending_.size(), greeting.size());
        if (!std::equal(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n), greeting.begin())) {
            error_ = "the peer did not greet as a demo";
            return;
        }
        if (n < greeting.size()) {
            return;
        }
        greeted_ = true;
        at = greeting.size();
        out.push_back({DemoMessage::Greeting, {}, 0});
    }
    while (at < pending_.size()) {
        const uint8_t command = pending_[at];
        if (command != wire::REQUEST_TRACK && command != wire::CURRENT_ROW) {
            char text[64];
            std::snprintf(text, sizeof text, "the demo sent an unknown command byte 0x%02x", command);
            error_ = text;
            return;
        }
        if (pending_.size() - at < HEADER) {
            break;
        }
        const uint32_t word = byte_order::read_be32(&pending_[at + 1]);
        if (command == wire::CURRENT_ROW) {
            out.push_back({DemoMessage::CurrentRow, {}, static_cast<int32_t>(word)});
            at += HEADER;
            continue;
        }
        if (word == 0 || word > MAX_NAME_LENGTH) {
            error_ = "the demo requested a track with a name of " + std::to_string(word) + " bytes";
            return;
        }
        if (pending_.size() - at - HEADER < word) {
            break;
        }
        const char* name = reinterpret_cast<const char*>(&pending_[at + HEADER]);
        std::string text(name, word);
        if (text.find('\0') != std::string::npos) {
            error_ = "the demo requested a track whose name holds a NUL byte";
            return;
        }
        out.push_back({DemoMessage::RequestTrack, std::move(text), 0});
        at += HEADER + word;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}
