// Fuzzes the editor's side of the tracker protocol: the input is everything a
// demo sends to the editor, greeting included. Decoded whole and again in
// pieces whose size the first byte picks, both ways must agree, and every
// track name that comes out must be one the editor can hold; each message the
// wire decodes whole must encode back to the same bytes.
#include "demo_decoder.h"
#include "sync/tracker_wire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool same(const std::vector<DemoMessage>& a, const std::vector<DemoMessage>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].row != b[i].row) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t piece = data[0] % 16 + 1;
    ++data;
    --size;

    DemoDecoder whole;
    std::vector<DemoMessage> at_once;
    whole.feed(data, size, at_once);

    DemoDecoder split;
    std::vector<DemoMessage> in_pieces;
    for (size_t at = 0; at < size; at += piece) {
        split.feed(data + at, std::min(piece, size - at), in_pieces);
    }
    check(same(at_once, in_pieces));
    check(whole.failed() == split.failed() && whole.error() == split.error());
    check(whole.failed() || whole.between_messages() == split.between_messages());

    // Every message the wire decodes whole encodes back to its bytes.
    const long greeting = tracker_wire::match_greeting(tracker_wire::DEMO_GREETING, data, size);
    for (size_t at = greeting > 0 ? static_cast<size_t>(greeting) : size; at < size;) {
        tracker_wire::Message message;
        const long n = tracker_wire::decode_message(tracker_wire::TO_EDITOR, data + at, size - at, &message);
        if (n <= 0) {
            break;
        }
        std::vector<uint8_t> again(tracker_wire::message_size(message));
        check(again.size() == static_cast<size_t>(n));
        tracker_wire::encode_message(message, again.data());
        check(std::memcmp(again.data(), data + at, again.size()) == 0);
        at += static_cast<size_t>(n);
    }

    for (const DemoMessage& message : at_once) {
        if (message.kind == DemoMessage::RequestTrack) {
            check(!message.name.empty() && message.name.size() <= tracker_wire::MAX_NAME_LENGTH);
            check(std::memchr(message.name.data(), 0, message.name.size()) == nullptr);
        }
    }
    return 0;
}
