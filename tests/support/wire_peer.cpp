/*
 * Plays either end of a tracker connection with blocking waits on raw sockets. listening()
 * followed by accept() or serve() fills the same connection handle that connected() sets directly,
 * and sending and receiving then work alike for both ends. The object owns its sockets, and
 * NO_SOCKET marks a handle with nothing to close. serve() is the one place where a second thread
 * touches the object, and it joins that thread before returning.
 */
#include "support/wire_peer.h"

#include "sync/tcp.h"
#include "sync/tracker_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

// How long a peer may say nothing before the test gives up on it.
constexpr int PATIENCE_MS = 10000;

} // namespace

WirePeer WirePeer::listening(uint16_t port)
{
    WirePeer peer;
    // With port 0 the system picks a free port, and port_ receives the one to connect to.
    peer.listener_ = socket_listen_loopback(port, &peer.port_);
    if (peer.listener_ == NO_SOCKET) {
        ADD_FAILURE() << "no loopback listener on port " << port;
        std::abort();
    }
    return peer;
}

// A failure returns a peer without a connection instead of aborting, so the caller must check
// is_connected().
WirePeer WirePeer::connected(uint16_t port, int receive_buffer)
{
    WirePeer peer;
    peer.port_ = port;
    SocketAddress address;
    if (socket_resolve("127.0.0.1", port, &address, 1) != 1) {
        return peer;
    }
    const SocketHandle s = socket_open(address, false);
    if (s == NO_SOCKET) {
        return peer;
    }
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receive_buffer > 0) {
        socket_set_receive_buffer(s, receive_buffer);
    }
    if (socket_connect(s, address) != 0) {
        socket_close(s);
        return peer;
    }
    peer.peer_ = s;
    return peer;
}

// The moved-from peer is left with NO_SOCKET in both handles, so its destructor closes nothing and
// each socket keeps one owner.
WirePeer::WirePeer(WirePeer&& other) noexcept
    : listener_(std::exchange(other.listener_, NO_SOCKET)), peer_(std::exchange(other.peer_, NO_SOCKET)),
      port_(other.port_), greeting_(std::move(other.greeting_))
{
}

WirePeer::~WirePeer()
{
    close_connection();
    if (listener_ != NO_SOCKET) {
        socket_close(listener_);
    }
}

bool WirePeer::accept(std::chrono::milliseconds timeout)
{
    if (socket_wait(listener_, SOCKET_READABLE, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    peer_ = socket_accept(listener_);
    return peer_ != NO_SOCKET;
}

void WirePeer::serve(const std::function<void()>& connect, const std::string& reply, bool close_after_reply)
{
    // Accepting needs its own thread because connect may block until the reply arrives. If no one
    // connects, this thread gives up after PATIENCE_MS and the peer stays unconnected.
    std::thread editor([&] {
        if (!accept(std::chrono::milliseconds(PATIENCE_MS))) {
            return;
        }
        const Bytes hello = receive(tracker_wire::DEMO_GREETING.size());
        greeting_.assign(hello.begin(), hello.end());
        if (!reply.empty()) {
            send(reply);
        }
        if (close_after_reply) {
            close_connection();
        }
    });
    connect();
    // After the join the caller can read the greeting and use the connection without a lock.
    editor.join();
}

void WirePeer::send(const Bytes& bytes)
{
    // A partial send fails the test too. ASSERT_EQ leaves only this function, so the caller
    // carries on after the failure.
    ASSERT_EQ(socket_send(peer_, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
}

void WirePeer::send(const std::string& text)
{
    send(Bytes(text.begin(), text.end()));
}

void WirePeer::deliver(const SyncDevice* device, const Bytes& bytes, bool close_after)
{
    if (!bytes.empty()) {
        send(bytes);
    }
    if (close_after) {
        close_connection();
    }
    // The bytes, or the end of the stream, show as readable. A close that
    // follows bytes may still be on its way (not every platform tells it
    // apart); the device's receive waits for it.
    if (socket_wait(tcp_socket(device->ctxt), SOCKET_READABLE, PATIENCE_MS) <= 0) {
        ADD_FAILURE() << "the device never saw the tracker's bytes";
    }
}

Bytes WirePeer::receive(size_t n)
{
    Bytes bytes(n);
    size_t got = 0;
    // TCP may split what was sent: 12 bytes can arrive as 5 and then 7. The patience applies to
    // each wait, not to the sum of them.
    while (got < n && socket_wait(peer_, SOCKET_READABLE, PATIENCE_MS) > 0) {
        const long part = socket_recv(peer_, bytes.data() + got, n - got);
        if (part <= 0) {
            break;
        }
        got += static_cast<size_t>(part);
    }
    bytes.resize(got);
    return bytes;
}

std::string WirePeer::receive_any(std::chrono::milliseconds wait, bool* closed)
{
    // On a timeout *closed is left untouched, so the caller must initialise it.
    if (socket_wait(peer_, SOCKET_READABLE, static_cast<int>(wait.count())) <= 0) {
        return {};
    }
    char buffer[4096];
    // One read takes at most 4096 bytes; anything more stays in the socket for the next call.
    const long n = socket_recv(peer_, buffer, sizeof buffer);
    if (closed) {
        *closed = n <= 0;
    }
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void WirePeer::close_connection()
{
    if (peer_ != NO_SOCKET) {
        socket_close(peer_);
        // Resetting the handle makes a second call, or the destructor after an explicit close, do
        // nothing.
        peer_ = NO_SOCKET;
    }
}

Bytes request_bytes(const std::string& name)
{
    const tracker_wire::Message request = tracker_wire::request_track_message(name);
    Bytes bytes(tracker_wire::message_size(request));
    tracker_wire::encode_message(request, bytes.data());
    return bytes;
}
