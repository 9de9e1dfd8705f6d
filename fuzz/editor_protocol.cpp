// Fuzzes the editor's side of the tracker protocol: the input is everything a
// demo sends to the editor, greeting included. Decoded whole and again in
// pieces whose size the first byte picks, both ways must agree, and every
// track name that comes out must be one the editor can hold.
#include "../tools/tracker/demo_decoder.h"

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

    for (const DemoMessage& message : at_once) {
        if (message.kind == DemoMessage::RequestTrack) {
            check(!message.name.empty() && message.name.size() <= DemoDecoder::MAX_NAME_LENGTH);
            check(std::memchr(message.name.data(), 0, message.name.size()) == nullptr);
        }
    }
    return 0;
}
