// The TCP transport to the tracker editor, on the platform's stream sockets
// (platform_socket.h). The context is a heap cell holding one socket;
// tcp_close closes the socket and releases the cell. The socket stays
// blocking: the poll never waits, a receive waits for the rest of a field
// only while the peer keeps sending. Main thread only.
#pragma once

#include "sync/device.h"
#include "sync/platform_socket.h"

#include <cstdint>

// The result of tcp_open when no connection could be made.
constexpr SocketHandle TCP_INVALID_SOCKET = NO_SOCKET;
// How long tcp_recv waits for the next byte of a field before giving up.
constexpr int TCP_SILENCE_LIMIT_MS = 1000;

// Resolves host and port and connects, blocking, to the first address that
// accepts; the connected socket, or TCP_INVALID_SOCKET.
SocketHandle tcp_open(const char* host, uint16_t port);
// The result of tcp_poll_connect while a connection is still under way.
constexpr SocketHandle TCP_CONNECT_PENDING = -2;

// Starts connecting to every address host:port resolves to, without waiting
// for any: writes up to max sockets whose connection is under way and returns
// their count, 0 when the name does not resolve or no socket could be made.
int tcp_begin_connect(const char* host, uint16_t port, SocketHandle* sockets, int max);
// Never waits. The first socket whose connection came up, made blocking
// again, with every other one closed; TCP_CONNECT_PENDING while any is still
// under way; TCP_INVALID_SOCKET once all failed. Failed sockets are closed
// and set to TCP_INVALID_SOCKET in place.
SocketHandle tcp_poll_connect(SocketHandle* sockets, int count);
// Closes every socket of an attempt given up on.
void tcp_cancel_connect(SocketHandle* sockets, int count);
// A transport context holding the connected socket; null when memory runs out (the socket is then closed).
void* tcp_context(SocketHandle s);
int tcp_poll(void* ctxt, int* res_readable, int* res_writeable);
int tcp_send(void* ctxt, const char* bytes, int length);
int tcp_recv(void* ctxt, char* buffer, int length);
void tcp_close(void* ctxt);
// The socket of a transport context.
SocketHandle tcp_socket(const void* ctxt);

extern const TrackerTransport tcp_transport;
