// Keeps the sync device connected to the editor whenever the editor runs: while
// no connection is up it starts a connection attempt every second and checks
// it once a frame without waiting, so a missing or slow editor never stalls a
// frame. On a connection that comes up it sends the greeting and waits, frame
// by frame, for the editor's reply (a second at most); then the device takes
// the connection and requests every track in order; when the editor goes away the
// tracks are read from their files again (the device's load_track_file, which
// names a refused file), and the caller is told so that a
// pause the editor left behind ends with it. Owns the sockets of the attempt
// under way; the device owns the connection once attached. Main thread.
#pragma once

#include "sync/device.h"
#include "sync/platform_socket.h"

#include <chrono>
#include <cstdint>
#include <string>

class TrackerLink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RETRY_INTERVAL{1000};

    TrackerLink(std::string host, uint16_t port);
    ~TrackerLink();
    TrackerLink(const TrackerLink&) = delete;
    TrackerLink& operator=(const TrackerLink&) = delete;

    // What a call to update changed.
    enum class Change { None, Connected, EditorLeft };

    // Once a frame: moves an attempt along, or starts one when none is under
    // way, the device is not connected and a second has passed since the last.
    // Connected when a connection was attached during this call, EditorLeft
    // when it found the editor's connection gone.
    Change update(SyncDevice& device, Clock::time_point now = Clock::now());

private:
    static constexpr int MAX_ADDRESSES = 4;

    std::string host_;
    uint16_t port_;
    // The editor's reply to the greeting: not here yet, here, or never coming.
    enum class Reply { Waiting, Arrived, Failed };
    Reply greeting_reply(Clock::time_point now);

    SocketHandle sockets_[MAX_ADDRESSES];
    int socket_count_ = 0;
    // A connection that has sent its greeting and awaits the reply, or NO_SOCKET.
    SocketHandle greeting_socket_ = NO_SOCKET;
    Clock::time_point greeting_sent_{};
    Clock::time_point last_try_{};
    bool tried_ = false;
    bool connected_ = false;
};
