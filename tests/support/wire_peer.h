// One end of the tracker connection at the level of its bytes, for the tests
// that pin what crosses the wire: the editor's end (listening on loopback,
// accepting the demo, answering its greeting) or the demo's end (connecting
// to an editor). Bytes go out in one write; a receive takes what was asked
// for and never waits past a bound, so a peer that says nothing fails the
// test instead of hanging it. Built on the sync library's sockets, so the
// tests that use it run on Windows too. Test thread only; serve() runs the
// accepting end on a thread of its own while the caller connects.
#pragma once

#include "support/scratch_dir.h"
#include "sync/device.h"
#include "sync/platform_socket.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class WirePeer {
public:
    // The editor's end: a listener on 127.0.0.1 at the port (0: a free one).
    static WirePeer listening(uint16_t port = 0);
    // The demo's end: connected to an editor on 127.0.0.1 at the port, with
    // its receive buffer cut to receive_buffer bytes when that is above 0.
    static WirePeer connected(uint16_t port, int receive_buffer = 0);
    WirePeer(WirePeer&& other) noexcept;
    ~WirePeer();
    WirePeer(const WirePeer&) = delete;
    WirePeer& operator=(const WirePeer&) = delete;
    WirePeer& operator=(WirePeer&&) = delete;

    uint16_t port() const { return port_; }
    bool is_connected() const { return peer_ != NO_SOCKET; }

    // The editor's end: accepts one connection within the timeout.
    bool accept(std::chrono::milliseconds timeout);
    // The editor's end: runs connect (which must make the demo's connection
    // attempt) while accepting on another thread, reading the demo's greeting
    // and sending reply; with close_after_reply the connection closes then.
    void serve(const std::function<void()>& connect, const std::string& reply = "hello, demo!",
               bool close_after_reply = false);
    // The greeting the demo sent during serve.
    const std::string& greeting() const { return greeting_; }

    void send(const Bytes& bytes);
    void send(const std::string& text);
    // Sends bytes (and closes the connection when asked), then waits until
    // they (or the close) have reached the device's socket, so the device's
    // poll, which never waits, sees them.
    void deliver(const SyncDevice* device, const Bytes& bytes, bool close_after = false);
    // Waits for exactly n bytes; fewer when the other end closes or stays silent.
    Bytes receive(size_t n);
    // What arrives within wait; empty, with *closed set, when the other end has closed.
    std::string receive_any(std::chrono::milliseconds wait, bool* closed = nullptr);
    void close_connection();

private:
    WirePeer() = default;

    SocketHandle listener_ = NO_SOCKET;
    SocketHandle peer_ = NO_SOCKET;
    uint16_t port_ = 0;
    std::string greeting_;
};

// The bytes of a REQUEST_TRACK message for name.
Bytes request_bytes(const std::string& name);
