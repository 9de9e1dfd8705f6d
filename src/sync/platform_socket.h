// Stream sockets as the platform has them, behind one set of calls: POSIX
// descriptors (platform_socket_posix.cpp) or Windows Sockets handles
// (platform_socket_windows.cpp), with the same meaning on both. The TCP
// transport to the tracker is written on these; so are the tests' tracker
// peers. Calls on one socket come from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// A socket of either kind; NO_SOCKET is none.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle NO_SOCKET = -1;

// What socket_wait asks for and reports. A connection closed or failed by
// the peer is SOCKET_BROKEN, and counts as ready for whatever was asked.
enum SocketReady : int { SOCKET_READABLE = 1, SOCKET_WRITEABLE = 2, SOCKET_BROKEN = 4 };

// A socket and what a wait over several, with other input, asks of it
// (SocketReady flags).
struct SocketInterest {
    SocketHandle socket = NO_SOCKET;
    int wanted = SOCKET_READABLE;
};

// One address a name resolved to, as connect takes it.
struct SocketAddress {
    int family = 0;
    size_t length = 0;
    alignas(8) unsigned char bytes[128] = {};
};

// Starts the platform's socket library once per process; false when it cannot.
bool sockets_start();
// The stream addresses of host:port, at most max of them, written to out;
// their count, 0 when the name does not resolve.
int socket_resolve(const char* host, uint16_t port, SocketAddress* out, int max);
// A stream socket of the address's family, not inherited by child processes;
// one that never waits in connect, send or receive when nonblocking.
SocketHandle socket_open(const SocketAddress& address, bool nonblocking);
void socket_close(SocketHandle s);
// 0 when connected, 1 while a nonblocking connect is under way, -1 on failure.
int socket_connect(SocketHandle s, const SocketAddress& address);
void socket_set_blocking(SocketHandle s, bool blocking);
// Waits up to timeout_ms (0: never waits) for what wanted asks: the
// SocketReady flags that hold, 0 when none came in time, -1 on an error of
// the wait itself. An interrupted wait is taken up again.
int socket_wait(SocketHandle s, int wanted, int timeout_ms);
// The error a nonblocking connect ended with; 0 when it came up.
int socket_error(SocketHandle s);
// Bytes handed on, or -1. A peer that has gone away is a failed send, never a signal.
long socket_send(SocketHandle s, const void* bytes, size_t length);
// Bytes received, 0 when the peer has closed, -1 on error (or, nonblocking, when none are there).
long socket_recv(SocketHandle s, void* buffer, size_t length);
// As socket_recv, but the bytes stay to be received again.
long socket_peek(SocketHandle s, void* buffer, size_t length);
// After a send, receive or accept on a nonblocking socket gave -1 or
// NO_SOCKET: true when it only would have had to wait, not failed.
bool socket_would_block();
// Words for the last failed socket call of this thread, for a message.
void socket_failure_text(char* text, size_t size);
// Sends small writes at once rather than gathering them.
void socket_set_no_delay(SocketHandle s);
// Sets how many bytes the socket's receive buffer holds (before connecting).
void socket_set_receive_buffer(SocketHandle s, int bytes);
// Ends the sending half; the peer then reads the end of the stream.
void socket_shutdown_write(SocketHandle s);
// A listener on 127.0.0.1 at the port (0: a free one), whose port goes to
// *bound; NO_SOCKET when the port cannot be had (socket_failure_text says why).
SocketHandle socket_listen_loopback(uint16_t port, uint16_t* bound);
// The next connection waiting on the listener, blocking as the listener is,
// not inherited by child processes; NO_SOCKET when none (or on failure).
SocketHandle socket_accept(SocketHandle listener);
