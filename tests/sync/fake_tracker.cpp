#include "sync/fake_tracker.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

FakeTracker::FakeTracker()
{
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no loopback listener";
        std::abort();
    }
    port_ = ntohs(address.sin_port);
}

FakeTracker::~FakeTracker()
{
    close_connection();
    close(listener_);
}

void FakeTracker::serve(const std::function<void()>& connect, const std::string& reply, bool close_after_reply)
{
    std::thread editor([&] {
        peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A client that never sends must fail the test, not hang it.
        const timeval limit{10, 0};
        setsockopt(peer_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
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
    ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

void FakeTracker::deliver(const SyncDevice* device, const Bytes& bytes, bool close_after)
{
    if (!bytes.empty()) {
        send(bytes);
    }
    if (close_after) {
        close_connection();
    }
    pollfd entry{};
    entry.fd = *static_cast<const int*>(device->ctxt);
    entry.events = close_after ? POLLRDHUP : POLLIN;
    for (;;) {
        const int ready = poll(&entry, 1, 10000);
        if (ready > 0 && (entry.revents & entry.events) == 0) {
            continue;
        }
        ASSERT_EQ(ready, 1) << "the device never saw the tracker's bytes";
        return;
    }
}

Bytes FakeTracker::receive(size_t n)
{
    Bytes bytes(n);
    const ssize_t got = recv(peer_, bytes.data(), n, MSG_WAITALL);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

void FakeTracker::close_connection()
{
    if (peer_ >= 0) {
        close(peer_);
        peer_ = -1;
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
