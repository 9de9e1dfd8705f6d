/*
 * Wraps Winsock behind plain functions on SocketHandle, so callers never see a SOCKET. Both
 * functions that create a socket, one for outgoing connections and one for a loopback listener,
 * first run the process-wide start-up; the others work on a handle already obtained. Failures come
 * back as NO_SOCKET, -1 or an error number. The would-block test and the failure text read the
 * calling thread's last Winsock error, so they must follow the failed call directly, before
 * another socket call replaces it.
 */
#include "sync/platform_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

SOCKET handle(SocketHandle s)
{
    return static_cast<SOCKET>(s);
}

} // namespace

bool sockets_start()
{
    static std::once_flag once;
    static bool started = false;
    // call_once makes concurrent first callers wait for the one start-up; its outcome is kept, so
    // a failed start is not tried again.
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

SocketHandle socket_open(const SocketAddress& address, bool nonblocking)
{
    if (!sockets_start()) {
        return NO_SOCKET;
    }
    // The flag keeps child processes from inheriting the socket, which would hold the connection
    // open after this process closes it.
    const SOCKET s = WSASocketW(address.family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        return NO_SOCKET;
    }
    socket_set_blocking(static_cast<SocketHandle>(s), !nonblocking);
    return static_cast<SocketHandle>(s);
}

void socket_close(SocketHandle s)
{
    closesocket(handle(s));
}

int socket_connect(SocketHandle s, const SocketAddress& address)
{
    if (connect(handle(s), reinterpret_cast<const sockaddr*>(address.bytes), static_cast<int>(address.length)) == 0) {
        return 0;
    }
    // A non-blocking connect normally ends here with 1, meaning under way; socket_wait for
    // writeability and then socket_error tell how it ended. -1 is an immediate failure.
    return WSAGetLastError() == WSAEWOULDBLOCK ? 1 : -1;
}

void socket_set_blocking(SocketHandle s, bool blocking)
{
    u_long nonblocking = blocking ? 0 : 1;
    ioctlsocket(handle(s), FIONBIO, &nonblocking);
}

// Returns 0 on timeout, -1 when the poll itself fails, otherwise the ready bits. A timeout of 0
// only looks, and a negative one waits without limit.
int socket_wait(SocketHandle s, int wanted, int timeout_ms)
{
    WSAPOLLFD entry{};
    entry.fd = handle(s);
    entry.events = static_cast<short>(((wanted & SOCKET_READABLE) ? POLLRDNORM : 0) |
                                      ((wanted & SOCKET_WRITEABLE) ? POLLWRNORM : 0));
    const int result = WSAPoll(&entry, 1, timeout_ms);
    if (result <= 0) {
        return result == 0 ? 0 : -1;
    }
    const bool broken = (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    // A broken connection reports everything wanted as ready, so the caller goes on to the call
    // that reveals the failure. Waiting for SOCKET_WRITEABLE and getting POLLHUP alone gives
    // SOCKET_BROKEN | SOCKET_WRITEABLE.
    int ready = broken ? SOCKET_BROKEN | wanted : 0;
    ready |= (entry.revents & POLLRDNORM) ? SOCKET_READABLE : 0;
    ready |= (entry.revents & POLLWRNORM) ? SOCKET_WRITEABLE : 0;
    return ready & (wanted | SOCKET_BROKEN);
}

int socket_error(SocketHandle s)
{
    int error = 0;
    int length = sizeof error;
    // Reading SO_ERROR also clears it, so a second call may return 0 for the same failure.
    if (getsockopt(handle(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return WSAGetLastError();
    }
    return error;
}

long socket_send(SocketHandle s, const void* bytes, size_t length)
{
    const int sent = send(handle(s), static_cast<const char*>(bytes), static_cast<int>(length), 0);
    return sent == SOCKET_ERROR ? -1 : sent;
}

// 0 means the peer closed its sending side; -1 covers both a real error and a non-blocking socket
// with no data, which socket_would_block tells apart.
long socket_recv(SocketHandle s, void* buffer, size_t length)
{
    const int received = recv(handle(s), static_cast<char*>(buffer), static_cast<int>(length), 0);
    return received == SOCKET_ERROR ? -1 : received;
}

long socket_peek(SocketHandle s, void* buffer, size_t length)
{
    // MSG_PEEK leaves the bytes queued, so the next socket_recv returns them again.
    const int received = recv(handle(s), static_cast<char*>(buffer), static_cast<int>(length), MSG_PEEK);
    return received == SOCKET_ERROR ? -1 : received;
}

bool socket_would_block()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

void socket_failure_text(char* text, size_t size)
{
    // Taken before FormatMessageA, which can set the thread's last error itself.
    const int error = WSAGetLastError();
    char words[256];
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   static_cast<DWORD>(error), 0, words, sizeof words, nullptr);
    // The system's words end in a line break; the message goes on after them.
    DWORD end = n;
    // If no text was found, n is 0, the loop does not run and only the error number is printed.
    while (end > 0 && (words[end - 1] == '\r' || words[end - 1] == '\n' || words[end - 1] == '.')) {
        --end;
    }
    std::snprintf(text, size, "%.*s (Windows Sockets error %d)", static_cast<int>(end), words, error);
}

void socket_set_no_delay(SocketHandle s)
{
    const BOOL yes = TRUE;
    setsockopt(handle(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
}

void socket_set_receive_buffer(SocketHandle s, int bytes)
{
    setsockopt(handle(s), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes);
}

void socket_shutdown_write(SocketHandle s)
{
    shutdown(handle(s), SD_SEND);
}

SocketHandle socket_listen_loopback(uint16_t port, uint16_t* bound)
{
    if (!sockets_start()) {
        return NO_SOCKET;
    }
    const SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
        return NO_SOCKET;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int length = sizeof address;
    // With port 0 the system picks a free port at bind; getsockname then writes the real one into
    // address for *bound.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 4) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // closesocket may replace the last error, so it is saved and put back for
        // socket_failure_text.
        const int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return NO_SOCKET;
    }
    *bound = ntohs(address.sin_port);
    return static_cast<SocketHandle>(s);
}

SocketHandle socket_accept(SocketHandle listener)
{
    const SOCKET s = accept(handle(listener), nullptr, nullptr);
    return s == INVALID_SOCKET ? NO_SOCKET : static_cast<SocketHandle>(s);
}
