/*
 * Implements the four transport calls over two strings of a `MemoryConnection`. The two
 * `memory_send_` functions play the tracker by appending to `incoming`, and `memory_recv` moves
 * `received` through it.
 */
#include "sync/memory_transport.h"

#include <algorithm>
#include <cstring>

namespace {

MemoryConnection* connection_of(void* ctxt)
{
    return static_cast<MemoryConnection*>(ctxt);
}

int memory_poll(void* ctxt, int* readable, int* writeable)
{
    const MemoryConnection* connection = connection_of(ctxt);
    const bool pending = connection->received < connection->incoming.size();
    if (readable) {
        *readable = pending ? 1 : 0;
    }
    if (writeable) {
        *writeable = 1;
    }
    // Writing is ready whenever asked for, so 0 comes back only when no write was asked and no
    // bytes are pending, or reading was not asked either.
    return (readable && pending) || writeable ? 1 : 0;
}

int memory_send(void* ctxt, const char* bytes, int length)
{
    connection_of(ctxt)->outgoing.append(bytes, static_cast<size_t>(length));
    return length;
}

int memory_recv(void* ctxt, char* buffer, int length)
{
    MemoryConnection* connection = connection_of(ctxt);
    // With 10 bytes in `incoming`, 6 already received and 8 asked for, this gives the last 4,
    // after which the string is emptied.
    const size_t n = std::min(static_cast<size_t>(length), connection->incoming.size() - connection->received);
    std::memcpy(buffer, connection->incoming.data() + connection->received, n);
    connection->received += n;
    // A long run (a benchmark's frames) keeps only what is still to come.
    if (connection->received == connection->incoming.size()) {
        connection->incoming.clear();
        connection->received = 0;
    }
    return static_cast<int>(n);
}

void memory_close(void* ctxt)
{
    connection_of(ctxt)->closed = true;
}

} // namespace

const TrackerTransport memory_transport = {memory_poll, memory_send, memory_recv, memory_close};

void memory_send_bytes(MemoryConnection* connection, std::string_view bytes)
{
    connection->incoming.append(bytes);
}

void memory_send_message(MemoryConnection* connection, const tracker_wire::Message& message)
{
    // The old size marks where the message starts. `data()` is read only after the resize, which
    // may move the string's bytes.
    const size_t at = connection->incoming.size();
    connection->incoming.resize(at + tracker_wire::message_size(message));
    tracker_wire::encode_message(message, reinterpret_cast<uint8_t*>(connection->incoming.data() + at));
}
