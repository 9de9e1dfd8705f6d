/*
 * Maps the socket calls onto POSIX descriptors, with the handle being the descriptor itself in a
 * wider type. No state is kept between calls except `errno`: `socket_would_block` and
 * `socket_failure_text` read it, so they must follow the failed call before anything else changes
 * it. Sends, receives, waits and accepts interrupted by a signal are repeated here, so callers do
 * not see `EINTR` from them.
 */
#include "sync/platform_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int descriptor(SocketHandle s)
{
    return static_cast<int>(s);
}

} // namespace

bool sockets_start()
{
    return true;
}

SocketHandle socket_open(const SocketAddress& address, bool nonblocking)
{
    const int s = socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0), 0);
    return s < 0 ? NO_SOCKET : s;
}

void socket_close(SocketHandle s)
{
    close(descriptor(s));
}

int socket_connect(SocketHandle s, const SocketAddress& address)
{
    if (connect(descriptor(s), reinterpret_cast<const sockaddr*>(address.bytes),
                static_cast<socklen_t>(address.length)) == 0) {
        return 0;
    }
    return errno == EINPROGRESS ? 1 : -1;
}

void socket_set_blocking(SocketHandle s, bool blocking)
{
    // `F_SETFL` replaces the whole set of status flags, so the current ones are read first and
    // only `O_NONBLOCK` is changed.
    const int flags = fcntl(descriptor(s), F_GETFL);
    fcntl(descriptor(s), F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

int socket_wait(SocketHandle s, int wanted, int timeout_ms)
{
    pollfd entry{};
    entry.fd = descriptor(s);
    // `POLLRDHUP` is asked for every time, so a peer's close is noticed even when only writing is
    // wanted. `poll` reports `POLLHUP` and `POLLERR` without being asked.
    entry.events = static_cast<short>(((wanted & SOCKET_READABLE) ? POLLIN : 0) |
                                      ((wanted & SOCKET_WRITEABLE) ? POLLOUT : 0) | POLLRDHUP);
    int result;
    do {
        result = poll(&entry, 1, timeout_ms);
    } while (result < 0 && errno == EINTR);
    if (result <= 0) {
        return result;
    }
    const bool broken = (entry.revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
    // A broken connection sets the wanted flags as well, so the caller goes on to its send or
    // receive and meets the end or error there. Wanting only reading (1) on a closed connection
    // gives 4 | 1 = 5.
    int ready = broken ? SOCKET_BROKEN | wanted : 0;
    ready |= (entry.revents & POLLIN) ? SOCKET_READABLE : 0;
    ready |= (entry.revents & POLLOUT) ? SOCKET_WRITEABLE : 0;
    return ready & (wanted | SOCKET_BROKEN);
}

int socket_error(SocketHandle s)
{
    int error = 0;
    socklen_t length = sizeof error;
    // Reading `SO_ERROR` also clears it, so a second call does not report the same error again.
    if (getsockopt(descriptor(s), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

long socket_send(SocketHandle s, const void* bytes, size_t length)
{
    ssize_t sent;
    do {
        // `MSG_NOSIGNAL` turns the `SIGPIPE` of a closed connection into an ordinary `EPIPE`
        // failure; without it the signal would by default end the process.
        sent = send(descriptor(s), bytes, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return static_cast<long>(sent);
}

long socket_recv(SocketHandle s, void* buffer, size_t length)
{
    ssize_t received;
    do {
        received = recv(descriptor(s), buffer, length, 0);
    } while (received < 0 && errno == EINTR);
    return static_cast<long>(received);
}

long socket_peek(SocketHandle s, void* buffer, size_t length)
{
    ssize_t received;
    do {
        received = recv(descriptor(s), buffer, length, MSG_PEEK);
    } while (received < 0 && errno == EINTR);
    return static_cast<long>(received);
}

bool socket_would_block()
{
    // POSIX allows the two codes to differ, so both are tested.
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

void socket_failure_text(char* text, size_t size)
{
    std::snprintf(text, size, "%s", std::strerror(errno));
}

void socket_set_no_delay(SocketHandle s)
{
    const int yes = 1;
    setsockopt(descriptor(s), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

void socket_set_receive_buffer(SocketHandle s, int bytes)
{
    setsockopt(descriptor(s), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

void socket_shutdown_write(SocketHandle s)
{
    shutdown(descriptor(s), SHUT_WR);
}

SocketHandle socket_listen_loopback(uint16_t port, uint16_t* bound)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return NO_SOCKET;
    }
    const int yes = 1;
    // Lets the port be bound again while old connections on it are still in `TIME_WAIT`.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    // `getsockname` overwrites `address` with what was really bound. When port 0 was asked for,
    // this is how the port the system chose becomes known.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // `close` may change `errno`, so the cause of the failure is kept across it for
        // `socket_failure_text`.
        const int error = errno;
        close(s);
        errno = error;
        return NO_SOCKET;
    }
    *bound = ntohs(address.sin_port);
    return s;
}

SocketHandle socket_accept(SocketHandle listener)
{
    int s;
    do {
        // Close-on-exec is set by the accept itself, leaving no moment in which another thread's
        // fork and exec could inherit the descriptor.
        s = accept4(descriptor(listener), nullptr, nullptr, SOCK_CLOEXEC);
    } while (s < 0 && errno == EINTR);
    return s < 0 ? NO_SOCKET : s;
}
