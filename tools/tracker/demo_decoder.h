// Decodes the byte stream the demo sends to the editor: its greeting, then
// track requests and row reports, each message by the sync library's wire
// functions. Incremental, so bytes may arrive split anywhere; a pure class
// over bytes with no input or output of its own. The first malformed byte
// breaks the stream for good. Owned by whoever reads the connection (the
// editor's server, the test peer); one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DemoMessage {
    enum Kind { Greeting, RequestTrack, CurrentRow };
    Kind kind = Greeting;
    std::string name; // the requested track's name
    int32_t row = 0;  // the reported row
};

class DemoDecoder {
public:
    // Appends every message the bytes complete to out; false once the stream
    // is broken (error() says how), after which further bytes are ignored.
    bool feed(const uint8_t* bytes, size_t length, std::vector<DemoMessage>& out);

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // True between messages once the greeting is complete; a stream stalled
    // anywhere else is stuck inside a message.
    bool between_messages() const { return greeted_ && pending_.empty(); }

private:
    // Decodes from pending_ while it holds a whole message.
    void decode(std::vector<DemoMessage>& out);
    // Breaks the stream with the words for the wire's error on this message.
    void fail(long error, const uint8_t* message);

    bool greeted_ = false;
    std::vector<uint8_t> pending_;
    std::string error_;
};
