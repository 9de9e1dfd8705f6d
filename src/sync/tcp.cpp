#include "sync/tcp.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int socket_of(void* ctxt)
{
    return *static_cast<int*>(ctxt);
}

// The stream addresses of host:port, to be freed with freeaddrinfo; null when the name does not resolve.
addrinfo* resolve(const char* host, uint16_t port)
{
    char service[6];
    std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    return getaddrinfo(host, service, &hints, &addresses) == 0 ? addresses : nullptr;
}

} // namespace

const TrackerTransport tcp_transport = {tcp_poll, tcp_send, tcp_recv, tcp_close};

int tcp_open(const char* host, uint16_t port)
{
    addrinfo* addresses = resolve(host, port);
    if (!addresses) {
        return TCP_INVALID_SOCKET;
    }
    int connected = TCP_INVALID_SOCKET;
    for (const addrinfo* a = addresses; a; a = a->ai_next) {
        const int s = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) {
            continue;
        }
        if (connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            connected = s;
            break;
        }
        close(s);
    }
    freeaddrinfo(addresses);
    return connected;
}

int tcp_begin_connect(const char* host, uint16_t port, int* sockets, int max)
{
    addrinfo* addresses = resolve(host, port);
    if (!addresses) {
        return 0;
    }
    // Every address at once: "localhost" may name ::1 and 127.0.0.1, and the
    // editor may listen on either.
    int count = 0;
    for (const addrinfo* a = addresses; a && count < max; a = a->ai_next) {
        const int s = socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (s < 0) {
            continue;
        }
        if (connect(s, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
            sockets[count++] = s;
        } else {
            close(s);
        }
    }
    freeaddrinfo(addresses);
    return count;
}

int tcp_poll_connect(int* sockets, int count)
{
    bool pending = false;
    for (int i = 0; i < count; ++i) {
        if (sockets[i] == TCP_INVALID_SOCKET) {
            continue;
        }
        pollfd entry{};
        entry.fd = sockets[i];
        entry.events = POLLOUT;
        if (poll(&entry, 1, 0) == 0) {
            pending = true;
            continue;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(sockets[i], SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(sockets[i]);
            sockets[i] = TCP_INVALID_SOCKET;
            continue;
        }
        // The transport's receives wait for whole fields, so the socket goes back to blocking.
        const int connected = sockets[i];
        fcntl(connected, F_SETFL, fcntl(connected, F_GETFL) & ~O_NONBLOCK);
        sockets[i] = TCP_INVALID_SOCKET;
        tcp_cancel_connect(sockets, count);
        return connected;
    }
    return pending ? TCP_CONNECT_PENDING : TCP_INVALID_SOCKET;
}

void tcp_cancel_connect(int* sockets, int count)
{
    for (int i = 0; i < count; ++i) {
        if (sockets[i] != TCP_INVALID_SOCKET) {
            close(sockets[i]);
            sockets[i] = TCP_INVALID_SOCKET;
        }
    }
}

int tcp_poll(void* ctxt, int* res_readable, int* res_writeable)
{
    assert(res_readable || res_writeable);
    pollfd entry{};
    entry.fd = socket_of(ctxt);
    entry.events = static_cast<short>((res_readable ? POLLIN : 0) | (res_writeable ? POLLOUT : 0));
    const int result = poll(&entry, 1, 0);
    if (result > 0) {
        // A closed or failed connection counts as ready, so the next call on it reports the failure.
        const short broken = POLLHUP | POLLERR;
        if (res_readable) {
            *res_readable = (entry.revents & (POLLIN | broken)) != 0;
        }
        if (res_writeable) {
            *res_writeable = (entry.revents & (POLLOUT | broken)) != 0;
        }
    }
    return result;
}

int tcp_send(void* ctxt, const char* bytes, int length)
{
    // MSG_NOSIGNAL: a tracker that has gone away gives a failed send, not SIGPIPE.
    return static_cast<int>(send(socket_of(ctxt), bytes, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int tcp_recv(void* ctxt, char* buffer, int length)
{
    // Gathers the whole field even when the network splits it, but gives up
    // once the tracker has been silent for TCP_SILENCE_LIMIT_MS: a tracker that
    // stops mid-message must not freeze the frame loop. A shorter result means
    // the tracker closed, failed or went silent mid-message.
    int received = 0;
    while (received < length) {
        pollfd entry{};
        entry.fd = socket_of(ctxt);
        entry.events = POLLIN;
        const int ready = poll(&entry, 1, TCP_SILENCE_LIMIT_MS);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t n = recv(entry.fd, buffer + received, static_cast<size_t>(length - received), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return received > 0 ? received : static_cast<int>(n);
        }
        received += static_cast<int>(n);
    }
    return received;
}

void tcp_close(void* ctxt)
{
    close(socket_of(ctxt));
    std::free(ctxt);
}
