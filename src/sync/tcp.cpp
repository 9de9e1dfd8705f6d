#include "sync/tcp.h"

#include <cassert>
#include <cstdlib>

namespace {

// "localhost" may name ::1 and 127.0.0.1, and a few more on odd machines.
constexpr int MAX_ADDRESSES = 8;

} // namespace

const TrackerTransport tcp_transport = {tcp_poll, tcp_send, tcp_recv, tcp_close};

SocketHandle tcp_open(const char* host, uint16_t port)
{
    SocketAddress addresses[MAX_ADDRESSES];
    const int count = socket_resolve(host, port, addresses, MAX_ADDRESSES);
    for (int i = 0; i < count; ++i) {
        const SocketHandle s = socket_open(addresses[i], false);
        if (s == NO_SOCKET) {
            continue;
        }
        if (socket_connect(s, addresses[i]) == 0) {
            return s;
        }
        socket_close(s);
    }
    return TCP_INVALID_SOCKET;
}

int tcp_begin_connect(const char* host, uint16_t port, SocketHandle* sockets, int max)
{
    SocketAddress addresses[MAX_ADDRESSES];
    const int resolved = socket_resolve(host, port, addresses, MAX_ADDRESSES);
    // Every address at once: the editor may listen on any of them.
    int count = 0;
    for (int i = 0; i < resolved && count < max; ++i) {
        const SocketHandle s = socket_open(addresses[i], true);
        if (s == NO_SOCKET) {
            continue;
        }
        if (socket_connect(s, addresses[i]) >= 0) {
            sockets[count++] = s;
        } else {
            socket_close(s);
        }
    }
    return count;
}

SocketHandle tcp_poll_connect(SocketHandle* sockets, int count)
{
    bool pending = false;
    for (int i = 0; i < count; ++i) {
        if (sockets[i] == TCP_INVALID_SOCKET) {
            continue;
        }
        if (socket_wait(sockets[i], SOCKET_WRITEABLE, 0) == 0) {
            pending = true;
            continue;
        }
        if (socket_error(sockets[i]) != 0) {
            socket_close(sockets[i]);
            sockets[i] = TCP_INVALID_SOCKET;
            continue;
        }
        // The transport's receives wait for whole fields, so the socket goes back to blocking.
        const SocketHandle connected = sockets[i];
        socket_set_blocking(connected, true);
        sockets[i] = TCP_INVALID_SOCKET;
        tcp_cancel_connect(sockets, count);
        return connected;
    }
    return pending ? TCP_CONNECT_PENDING : TCP_INVALID_SOCKET;
}

void tcp_cancel_connect(SocketHandle* sockets, int count)
{
    for (int i = 0; i < count; ++i) {
        if (sockets[i] != TCP_INVALID_SOCKET) {
            socket_close(sockets[i]);
            sockets[i] = TCP_INVALID_SOCKET;
        }
    }
}

void* tcp_context(SocketHandle s)
{
    auto* cell = static_cast<SocketHandle*>(std::malloc(sizeof(SocketHandle)));
    if (!cell) {
        socket_close(s);
        return nullptr;
    }
    *cell = s;
    return cell;
}

SocketHandle tcp_socket(const void* ctxt)
{
    return *static_cast<const SocketHandle*>(ctxt);
}

int tcp_poll(void* ctxt, int* res_readable, int* res_writeable)
{
    assert(res_readable || res_writeable);
    const int wanted = (res_readable ? SOCKET_READABLE : 0) | (res_writeable ? SOCKET_WRITEABLE : 0);
    const int ready = socket_wait(tcp_socket(ctxt), wanted, 0);
    if (ready > 0) {
        // A closed or failed connection counts as ready, so the next call on it reports the failure.
        if (res_readable) {
            *res_readable = (ready & SOCKET_READABLE) != 0;
        }
        if (res_writeable) {
            *res_writeable = (ready & SOCKET_WRITEABLE) != 0;
        }
    }
    return ready;
}

int tcp_send(void* ctxt, const char* bytes, int length)
{
    return static_cast<int>(socket_send(tcp_socket(ctxt), bytes, static_cast<size_t>(length)));
}

int tcp_recv(void* ctxt, char* buffer, int length)
{
    // Gathers the whole field even when the network splits it, but gives up
    // once the tracker has been silent for TCP_SILENCE_LIMIT_MS: a tracker that
    // stops mid-message must not freeze the frame loop. A shorter result means
    // the tracker closed, failed or went silent mid-message.
    int received = 0;
    while (received < length) {
        if (socket_wait(tcp_socket(ctxt), SOCKET_READABLE, TCP_SILENCE_LIMIT_MS) <= 0) {
            break;
        }
        const long n = socket_recv(tcp_socket(ctxt), buffer + received, static_cast<size_t>(length - received));
        if (n <= 0) {
            return received > 0 ? received : static_cast<int>(n);
        }
        received += static_cast<int>(n);
    }
    return received;
}

void tcp_close(void* ctxt)
{
    socket_close(tcp_socket(ctxt));
    std::free(ctxt);
}
