/*
 * Drives a TrackerServer by polling from the calling thread; nothing is received between calls.
 * pump() is the centre: it turns server events into the greeted flag, the request list and the row
 * list, and the waiting methods call it in short steps until their condition or deadline. Commands
 * queue on the server and then pump once to send. A track's index is its position in the request
 * list, so commands work only for tracks already requested.
 */
#include "support/tracker_peer.h"

#include "tracker_server.h"

#include <stdexcept>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// How often the peer looks at the connection while it waits.
constexpr std::chrono::milliseconds PUMP_STEP{5};

} // namespace

TrackerPeer::TrackerPeer(uint16_t port)
{
    std::string error;
    // A failed listen, for example on a port already in use, becomes an exception carrying the
    // server's own message.
    server_ = TrackerServer::listen(port, &error);
    if (!server_) {
        throw std::runtime_error(error);
    }
}

// Defined here because the header only forward-declares TrackerServer, and unique_ptr needs the
// complete type to delete it.
TrackerPeer::~TrackerPeer() = default;

void TrackerPeer::pump(std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    // The body runs before the deadline is tested, so a wait of 0 still polls once, without
    // sleeping. The commands rely on that.
    do {
        for (const ServerEvent& event : server_->poll()) {
            switch (event.kind) {
            case ServerEvent::Connected:
                greeted_ = true;
                break;
            case ServerEvent::TrackRequested:
                // Appending in arrival order is what gives each track its index.
                requests_.push_back(event.text);
                break;
            case ServerEvent::RowReported:
                rows_.push_back(event.row);
                break;
            case ServerEvent::Dropped:
                break;
            }
        }
        if (Clock::now() < deadline) {
            std::this_thread::sleep_for(PUMP_STEP);
        }
    } while (Clock::now() < deadline);
}

// The greeted flag is not cleared when a connection drops, so after one success this returns true
// at once.
bool TrackerPeer::accept(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!greeted_ && Clock::now() < deadline) {
        pump(PUMP_STEP);
    }
    return greeted_;
}

// On timeout the list may hold fewer than n names, so check its size before indexing. The
// reference is to the live list, which later pumps can extend.
const std::vector<std::string>& TrackerPeer::wait_for_requests(size_t n, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (requests_.size() < n && Clock::now() < deadline) {
        pump(PUMP_STEP);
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

// With two requests, indices 0 and 1 are valid and 2 throws, so a command sent too early stops the
// test with a message.
const std::string& TrackerPeer::track_name(uint32_t track) const
{
    if (track >= requests_.size()) {
        throw std::runtime_error("the demo has not requested a track of index " + std::to_string(track));
    }
    return requests_[track];
}

void TrackerPeer::put_key(uint32_t track, int32_t row, float value, uint8_t interpolation)
{
    server_->put_key(track_name(track), TrackKey{row, value, static_cast<Interpolation>(interpolation)});
    pump(std::chrono::milliseconds(0));
}

void TrackerPeer::remove_key(uint32_t track, int32_t row)
{
    server_->remove_key(track_name(track), row);
    pump(std::chrono::milliseconds(0));
}

void TrackerPeer::seek(int32_t row)
{
    server_->seek(row);
    pump(std::chrono::milliseconds(0));
}

void TrackerPeer::pause(bool paused)
{
    server_->pause(paused);
    pump(std::chrono::milliseconds(0));
}

void TrackerPeer::save_all()
{
    server_->save_all();
    pump(std::chrono::milliseconds(0));
}

} // namespace testsupport
