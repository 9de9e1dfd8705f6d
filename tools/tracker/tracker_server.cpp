#include "tracker_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_READS_PER_POLL = 16;

bool would_block(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

std::unique_ptr<TrackerServer> TrackerServer::listen(uint16_t port, std::string* error)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        *error = std::string("cannot make a socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno) +
            " (is another editor running? pick another port with --port)";
        close(listener);
        return nullptr;
    }
    return std::unique_ptr<TrackerServer>(new TrackerServer(listener, ntohs(address.sin_port)));
}

TrackerServer::TrackerServer(int listener, uint16_t port) : listener_(listener), port_(port)
{
}

TrackerServer::~TrackerServer()
{
    if (peer_ >= 0) {
        close(peer_);
    }
    close(listener_);
}

std::vector<ServerEvent> TrackerServer::poll()
{
    // The current demo first: a demo that restarted has closed its old
    // connection before it opens the new one.
    if (peer_ >= 0) {
        read_demo();
    }
    if (peer_ >= 0) {
        flush();
    }
    accept_demo();
    if (peer_ >= 0) {
        read_demo();
    }
    return std::move(events_);
}

void TrackerServer::accept_demo()
{
    for (;;) {
        const int s = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (s < 0) {
            return;
        }
        if (peer_ >= 0) {
            // One demo at a time: the other one is told at once, by the close.
            close(s);
            continue;
        }
        // Edits are tiny messages the author wants on screen at once, not batched.
        const int yes = 1;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        peer_ = s;
        greeted_ = false;
        decoder_ = DemoDecoder();
        requests_.clear();
        output_.clear();
        last_heard_ = Clock::now();
    }
}

void TrackerServer::read_demo()
{
    uint8_t buffer[65536];
    std::vector<DemoMessage> messages;
    // Bounded, so a demo that floods the editor cannot keep it from its keyboard.
    for (int reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        const ssize_t n = recv(peer_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) {
            drop(decoder_.between_messages() ? "the demo went away" : "the demo went away inside a message");
            return;
        }
        if (n < 0) {
            if (!would_block(errno)) {
                drop(std::string("the connection failed: ") + std::strerror(errno));
                return;
            }
            break;
        }
        last_heard_ = Clock::now();
        if (!decoder_.feed(buffer, static_cast<size_t>(n), messages)) {
            break;
        }
    }
    // Messages before a fault are still the demo's word; the fault then ends it.
    for (DemoMessage& message : messages) {
        switch (message.kind) {
        case DemoMessage::Greeting: {
            greeted_ = true;
            queue(wire::greeting_reply);
            events_.push_back({ServerEvent::Connected, {}, 0});
            break;
        }
        case DemoMessage::RequestTrack:
            requests_.push_back(message.name);
            events_.push_back({ServerEvent::TrackRequested, std::move(message.name), 0});
            break;
        case DemoMessage::CurrentRow:
            events_.push_back({ServerEvent::RowReported, {}, message.row});
            break;
        }
    }
    if (peer_ < 0) {
        return;
    }
    if (decoder_.failed()) {
        drop(decoder_.error());
    } else if (!decoder_.between_messages() && Clock::now() - last_heard_ > STALL_LIMIT) {
        drop("the demo went silent inside a message");
    }
}

void TrackerServer::flush()
{
    size_t sent = 0;
    while (sent < output_.size()) {
        const ssize_t n = send(peer_, output_.data() + sent, output_.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (!would_block(errno)) {
                drop(std::string("the connection failed: ") + std::strerror(errno));
                return;
            }
            break;
        }
        sent += static_cast<size_t>(n);
        last_sent_ = Clock::now();
    }
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(sent));
    if (!output_.empty() && Clock::now() - last_sent_ > STALL_LIMIT) {
        drop("the demo stopped reading");
    }
}

void TrackerServer::drop(const std::string& why)
{
    close(peer_);
    peer_ = -1;
    greeted_ = false;
    requests_.clear();
    output_.clear();
    events_.push_back({ServerEvent::Dropped, why, 0});
}

int TrackerServer::index_of(const std::string& track) const
{
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (requests_[i] == track) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TrackerServer::queue(const std::function<void(wire::Bytes&)>& encode)
{
    if (peer_ < 0 || !greeted_) {
        return;
    }
    const bool waiting = !output_.empty();
    encode(output_);
    // Output already waiting means the socket is full; the next poll sends more.
    if (!waiting) {
        // The stall clock starts with the first byte that waits.
        last_sent_ = Clock::now();
        flush();
    }
}

void TrackerServer::put_key(const std::string& track, const TrackKey& key)
{
    const int index = index_of(track);
    if (index >= 0) {
        queue([&](wire::Bytes& out) { wire::put_key(out, static_cast<uint32_t>(index), key); });
    }
}

void TrackerServer::remove_key(const std::string& track, int32_t row)
{
    const int index = index_of(track);
    if (index >= 0) {
        queue([&](wire::Bytes& out) { wire::remove_key(out, static_cast<uint32_t>(index), row); });
    }
}

void TrackerServer::seek(int32_t row)
{
    queue([&](wire::Bytes& out) { wire::seek(out, row); });
}

void TrackerServer::pause(bool paused)
{
    queue([&](wire::Bytes& out) { wire::pause(out, paused); });
}

void TrackerServer::save_all()
{
    queue(wire::save_all);
}
