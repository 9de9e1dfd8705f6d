#include "sync/fake_tracker.h"

#include "sync/tcp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

// A peer that never sends, or never reads, must fail the test, not hang it.
constexpr int PATIENCE_MS = 10000;

} // namespace

FakeTracker::FakeTracker()
{
    listener_ = socket_listen_loopback(0, &port_);
    if (listener_ == NO_SOCKET) {
        ADD_FAILURE() << "no loopback listener";
        std::abort();
    }
}

FakeTracker::~FakeTracker()
{
    close_connection();
    socket_close(listener_);
}

void FakeTracker::serve(const std::function<void()>& connect, const std::string& reply, bool close_after_reply)
{
    std::thread editor([&] {
        if (socket_wait(listener_, SOCKET_READABLE, PATIENCE_MS) <= 0) {
            return;
        }
        peer_ = socket_accept(listener_);
        const Bytes hello = receive(19);
        greeting_.assign(hello.begin(), hello.end());
        if (!reply.empty()) {
            send(Bytes(reply.begin(), reply.end()));
        }
        if (close_after_reply) {
            close_connection();
        }
    });
    connect();
    editor.join();
}

void FakeTracker::send(const Bytes& bytes)
{
    ASSERT_EQ(socket_send(peer_, bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
}

void FakeTracker::deliver(const SyncDevice* device, const Bytes& bytes, bool close_after)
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

Bytes FakeTracker::receive(size_t n)
{
    Bytes bytes(n);
    size_t got = 0;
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

void FakeTracker::close_connection()
{
    if (peer_ != NO_SOCKET) {
        socket_close(peer_);
        peer_ = NO_SOCKET;
    }
}

Bytes request_bytes(const std::string& name)
{
    const auto n = static_cast<uint32_t>(name.size());
    Bytes bytes{2, static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                static_cast<uint8_t>(n)};
    for (const char c : name) {
        bytes.push_back(static_cast<uint8_t>(c));
    }
    return bytes;
}
