#include "tracker_link.h"

#include "sync/protocol.h"
#include "sync/tcp.h"
#include "sync/tracker_wire.h"

#include <SDL3/SDL_log.h>

#include <string_view>
#include <utility>

TrackerLink::TrackerLink(std::string host, uint16_t port) : host_(std::move(host)), port_(port)
{
}

TrackerLink::~TrackerLink()
{
    tcp_cancel_connect(sockets_, socket_count_);
    if (greeting_socket_ != NO_SOCKET) {
        socket_close(greeting_socket_);
    }
}

TrackerLink::Reply TrackerLink::greeting_reply(Clock::time_point now)
{
    uint8_t reply[tracker_wire::EDITOR_GREETING.size()];
    // Peeked once something is there, so the peek never waits and the
    // device's own greeting reads the reply once it is whole.
    const int ready = socket_wait(greeting_socket_, SOCKET_READABLE, 0);
    const long got = ready > 0 ? socket_peek(greeting_socket_, reply, sizeof reply) : 0;
    if (got == static_cast<long>(sizeof reply)) {
        return Reply::Arrived; // the device's greeting checks it
    }
    // Nothing yet, or part of the reply; a closed or failed connection waits no more.
    const bool waiting = ready == 0 || got > 0;
    if (waiting && now - greeting_sent_ < RETRY_INTERVAL) {
        return Reply::Waiting;
    }
    SDL_Log("The editor at %s:%u did not answer the greeting; trying again", host_.c_str(),
            static_cast<unsigned>(port_));
    socket_close(greeting_socket_);
    greeting_socket_ = NO_SOCKET;
    return Reply::Failed;
}

TrackerLink::Change TrackerLink::update(SyncDevice& device, Clock::time_point now)
{
    if (device.ctxt) {
        return Change::None;
    }
    if (connected_) {
        // The editor's unsaved keys go with it: play from the track files again.
        connected_ = false;
        SDL_Log("The editor went away; playing from the track files");
        for (size_t i = 0; i < device.track_count; ++i) {
            load_track_file(&device, device.tracks[i]);
        }
        return Change::EditorLeft;
    }
    if (greeting_socket_ != NO_SOCKET) {
        if (greeting_reply(now) != Reply::Arrived) {
            return Change::None;
        }
        void* cell = tcp_context(greeting_socket_);
        greeting_socket_ = NO_SOCKET;
        if (!cell) {
            return Change::None;
        }
        // The reply is there, so the device's greeting finishes without waiting.
        if (attach_greeted_transport(&device, tcp_transport, cell) != 0) {
            SDL_Log("The editor at %s:%u answered the greeting wrongly; trying again", host_.c_str(),
                    static_cast<unsigned>(port_));
            return Change::None;
        }
        connected_ = true;
        SDL_Log("Connected to the editor at %s:%u", host_.c_str(), static_cast<unsigned>(port_));
        return Change::Connected;
    }
    if (socket_count_ == 0) {
        if (tried_ && now - last_try_ < RETRY_INTERVAL) {
            return Change::None;
        }
        tried_ = true;
        last_try_ = now;
        socket_count_ = tcp_begin_connect(host_.c_str(), port_, sockets_, MAX_ADDRESSES);
        return Change::None;
    }
    const SocketHandle socket = tcp_poll_connect(sockets_, socket_count_);
    if (socket == TCP_CONNECT_PENDING) {
        // A slow network: give the attempt up when the next one is due.
        if (now - last_try_ >= RETRY_INTERVAL) {
            tcp_cancel_connect(sockets_, socket_count_);
            socket_count_ = 0;
        }
        return Change::None;
    }
    socket_count_ = 0;
    if (socket == TCP_INVALID_SOCKET) {
        return Change::None;
    }
    const std::string_view greeting = tracker_wire::DEMO_GREETING;
    if (socket_send(socket, greeting.data(), greeting.size()) != static_cast<long>(greeting.size())) {
        socket_close(socket);
        return Change::None;
    }
    greeting_socket_ = socket;
    greeting_sent_ = now;
    return Change::None;
}
