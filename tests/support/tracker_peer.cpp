#include "support/tracker_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

void put32(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

uint32_t get32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool readable(int fd, std::chrono::milliseconds wait)
{
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(wait.count())) > 0;
}

} // namespace

TrackerPeer::TrackerPeer(uint16_t port)
{
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 1) != 0) {
        close(listener_);
        throw std::runtime_error("cannot listen on the tracker port " + std::to_string(port));
    }
}

TrackerPeer::~TrackerPeer()
{
    if (peer_ >= 0) {
        close(peer_);
    }
    close(listener_);
}

bool TrackerPeer::accept(std::chrono::milliseconds timeout)
{
    if (!readable(listener_, timeout)) {
        return false;
    }
    peer_ = ::accept(listener_, nullptr, nullptr);
    char greeting[19];
    size_t got = 0;
    while (got < sizeof(greeting) && readable(peer_, timeout)) {
        const ssize_t n = recv(peer_, greeting + got, sizeof(greeting) - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<size_t>(n);
    }
    if (got != sizeof(greeting) || std::memcmp(greeting, "hello, synctracker!", 19) != 0) {
        return false;
    }
    send(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>("hello, demo!"),
                              reinterpret_cast<const uint8_t*>("hello, demo!") + 12));
    return true;
}

void TrackerPeer::send(const std::vector<uint8_t>& bytes)
{
    if (::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("the demo is gone");
    }
}

void TrackerPeer::pump(std::chrono::milliseconds wait)
{
    while (readable(peer_, wait)) {
        uint8_t buffer[4096];
        const ssize_t n = recv(peer_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            break;
        }
        pending_.insert(pending_.end(), buffer, buffer + n);
        wait = std::chrono::milliseconds(0);
    }
    size_t at = 0;
    while (at < pending_.size()) {
        if (pending_[at] == 2 && pending_.size() - at >= 5) {
            const uint32_t length = get32(&pending_[at + 1]);
            if (pending_.size() - at - 5 < length) {
                break;
            }
            requests_.emplace_back(reinterpret_cast<const char*>(&pending_[at + 5]), length);
            at += 5 + length;
        } else if (pending_[at] == 3 && pending_.size() - at >= 5) {
            rows_.push_back(static_cast<int32_t>(get32(&pending_[at + 1])));
            at += 5;
        } else if (pending_[at] == 2 || pending_[at] == 3) {
            break; // the rest of the message is still on its way
        } else {
            throw std::runtime_error("the demo sent an unknown message " + std::to_string(pending_[at]));
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
}

const std::vector<std::string>& TrackerPeer::wait_for_requests(size_t n, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (requests_.size() < n && std::chrono::steady_clock::now() < deadline) {
        pump(std::chrono::milliseconds(50));
    }
    return requests_;
}

const std::vector<int32_t>& TrackerPeer::reported_rows(std::chrono::milliseconds wait)
{
    pump(wait);
    return rows_;
}

int TrackerPeer::index_of(const std::string& name) const
{
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (requests_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TrackerPeer::put_key(uint32_t track, int32_t row, float value, uint8_t interpolation)
{
    std::vector<uint8_t> bytes{0};
    put32(bytes, track);
    put32(bytes, static_cast<uint32_t>(row));
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    put32(bytes, bits);
    bytes.push_back(interpolation);
    send(bytes);
}

void TrackerPeer::remove_key(uint32_t track, int32_t row)
{
    std::vector<uint8_t> bytes{1};
    put32(bytes, track);
    put32(bytes, static_cast<uint32_t>(row));
    send(bytes);
}

void TrackerPeer::seek(int32_t row)
{
    std::vector<uint8_t> bytes{3};
    put32(bytes, static_cast<uint32_t>(row));
    send(bytes);
}

void TrackerPeer::pause(bool paused)
{
    send({4, static_cast<uint8_t>(paused ? 1 : 0)});
}

void TrackerPeer::save_all()
{
    send({5});
}

} // namespace testsupport
