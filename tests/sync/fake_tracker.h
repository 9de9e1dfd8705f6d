// The tracker editor's side of the connection for tests: a loopback listener
// on an ephemeral port that accepts one client, answers its greeting and then
// exchanges raw protocol bytes with it.
#pragma once

#include "sync/device.h"
#include "sync/platform_socket.h"
#include "sync/scratch_dir.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class FakeTracker {
public:
    FakeTracker();
    ~FakeTracker();
    FakeTracker(const FakeTracker&) = delete;
    FakeTracker& operator=(const FakeTracker&) = delete;

    uint16_t port() const { return port_; }

    // Runs connect (which must make the client's connection attempt) while
    // accepting on another thread, reading the client's greeting and sending
    // reply; with close_after_reply the connection is closed right after.
    void serve(const std::function<void()>& connect, const std::string& reply = "hello, demo!",
               bool close_after_reply = false);
    // The greeting the client sent during serve.
    const std::string& greeting() const { return greeting_; }

    void send(const Bytes& bytes);
    // Sends bytes in one write (and closes the connection when asked), then
    // waits until they (or the close) have reached the device's socket, so
    // the device's poll, which never waits, sees them.
    void deliver(const SyncDevice* device, const Bytes& bytes, bool close_after = false);
    // Waits for exactly n bytes (fewer only if the client closes).
    Bytes receive(size_t n);
    // Closes the accepted connection.
    void close_connection();

private:
    SocketHandle listener_ = NO_SOCKET;
    SocketHandle peer_ = NO_SOCKET;
    uint16_t port_ = 0;
    std::string greeting_;
};

// The bytes of a REQUEST_TRACK message for name.
Bytes request_bytes(const std::string& name);
