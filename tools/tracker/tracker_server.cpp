#include "tracker_server.h"

#include <cassert>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_READS_PER_POLL = 16;

std::string failure_text()
{
    char text[256];
    socket_failure_text(text, sizeof text);
    return text;
}

} // namespace

std::unique_ptr<TrackerServer> TrackerServer::listen(uint16_t port, std::string* error)
{
    uint16_t bound = 0;
    const SocketHandle listener = socket_listen_loopback(port, &bound);
    if (listener == NO_SOCKET) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + failure_text() +
            " (is another editor running? pick another port with --port)";
        return nullptr;
    }
    socket_set_blocking(listener, false);
    return std::unique_ptr<TrackerServer>(new TrackerServer(listener, bound));
}

TrackerServer::TrackerServer(SocketHandle listener, uint16_t port) : listener_(listener), port_(port)
{
}

TrackerServer::~TrackerServer()
{
    if (peer_ != NO_SOCKET) {
        socket_close(peer_);
    }
    socket_close(listener_);
}

std::vector<SocketInterest> TrackerServer::interests() const
{
    std::vector<SocketInterest> interests{{listener_, SOCKET_READABLE}};
    if (peer_ != NO_SOCKET) {
        interests.push_back({peer_, SOCKET_READABLE | (output_.empty() ? 0 : SOCKET_WRITEABLE)});
    }
    return interests;
}

std::vector<ServerEvent> TrackerServer::poll()
{
    // The current demo first: a demo that restarted has closed its old
    // connection before it opens the new one.
    if (peer_ != NO_SOCKET) {
        read_demo();
    }
    accept_demo();
    if (peer_ != NO_SOCKET) {
        read_demo();
    }
    // What the editor queued since the last poll, and the replies to what
    // was just read, in one go: a send for every message costs a call into
    // the system each, which a demo asking for many tracks at once pays for.
    if (peer_ != NO_SOCKET) {
        flush();
    }
    return std::move(events_);
}

void TrackerServer::accept_demo()
{
    for (;;) {
        const SocketHandle s = socket_accept(listener_);
        if (s == NO_SOCKET) {
            return;
        }
        if (peer_ != NO_SOCKET) {
            // One demo at a time: the other one is told at once, by the close.
            socket_close(s);
            continue;
        }
        socket_set_blocking(s, false);
        // Edits are tiny messages the author wants on screen at once, not batched.
        socket_set_no_delay(s);
        peer_ = s;
        greeted_ = false;
        decoder_ = DemoDecoder();
        requests_.clear();
        output_.clear();
        bytes_sent_ = 0;
        last_heard_ = Clock::now();
    }
}

void TrackerServer::read_demo()
{
    uint8_t buffer[65536];
    std::vector<DemoMessage> messages;
    // Bounded, so a demo that floods the editor cannot keep it from its keyboard.
    for (int reads = 0; reads < MAX_READS_PER_POLL; ++reads) {
        const long n = socket_recv(peer_, buffer, sizeof buffer);
        if (n == 0) {
            drop(decoder_.between_messages() ? "the demo went away" : "the demo went away inside a message");
            return;
        }
        if (n < 0) {
            if (!socket_would_block()) {
                drop("the connection failed: " + failure_text());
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
        case DemoMessage::Greeting:
            greeted_ = true;
            queue(tracker_wire::EDITOR_GREETING);
            events_.push_back({ServerEvent::Connected, {}, 0});
            break;
        case DemoMessage::RequestTrack:
            requests_.push_back(message.name);
            events_.push_back({ServerEvent::TrackRequested, std::move(message.name), 0});
            break;
        case DemoMessage::CurrentRow:
            events_.push_back({ServerEvent::RowReported, {}, message.row});
            break;
        }
    }
    if (peer_ == NO_SOCKET) {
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
        const long n = socket_send(peer_, output_.data() + sent, output_.size() - sent);
        if (n < 0) {
            if (!socket_would_block()) {
                drop("the connection failed: " + failure_text());
                return;
            }
            break;
        }
        sent += static_cast<size_t>(n);
        bytes_sent_ += static_cast<uint64_t>(n);
        last_sent_ = Clock::now();
    }
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(sent));
    if (!output_.empty() && Clock::now() - last_sent_ > STALL_LIMIT) {
        drop("the demo stopped reading");
    }
}

void TrackerServer::drop(const std::string& why)
{
    socket_close(peer_);
    peer_ = NO_SOCKET;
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

void TrackerServer::queue(const tracker_wire::Message& message)
{
    // The editor sends no track names, so every message it sends is a short one.
    uint8_t bytes[tracker_wire::MAX_FIXED_SIZE];
    const size_t size = tracker_wire::message_size(message);
    assert(size <= sizeof bytes);
    tracker_wire::encode_message(message, bytes);
    queue(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

void TrackerServer::queue(std::string_view bytes)
{
    if (peer_ == NO_SOCKET || !greeted_) {
        return;
    }
    // The stall clock starts with the first byte that waits; the next poll sends it.
    if (output_.empty()) {
        last_sent_ = Clock::now();
    }
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void TrackerServer::put_key(const std::string& track, const TrackKey& key)
{
    const int index = index_of(track);
    if (index >= 0) {
        queue(tracker_wire::put_key_message(static_cast<uint32_t>(index), key.row, key.value,
                                            static_cast<uint8_t>(key.interpolation)));
    }
}

void TrackerServer::remove_key(const std::string& track, int32_t row)
{
    const int index = index_of(track);
    if (index >= 0) {
        queue(tracker_wire::remove_key_message(static_cast<uint32_t>(index), row));
    }
}

void TrackerServer::seek(int32_t row)
{
    queue(tracker_wire::current_row_message(row));
}

void TrackerServer::pause(bool paused)
{
    queue(tracker_wire::pause_state_message(paused ? 1 : 0));
}

void TrackerServer::save_all()
{
    queue(tracker_wire::save_all_message());
}
