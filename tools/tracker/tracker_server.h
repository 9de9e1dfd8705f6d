// The editor's end of the TCP connection: listens on 127.0.0.1, takes one
// demo at a time, checks its greeting, decodes its track requests and row
// reports, and puts the editor's messages on the wire. Every socket is
// non-blocking and output waits in a buffer, so the editor never stops for
// the network: a demo that sends garbage, stops reading, goes silent inside
// a message or vanishes is dropped, and the server listens again. The
// sockets are the sync library's, the same on POSIX and Windows, and every
// message is encoded by its wire functions. Owns the sockets; main thread only.
#pragma once

#include "demo_channel.h"
#include "demo_decoder.h"
#include "sync/platform_socket.h"
#include "sync/tracker_wire.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ServerEvent {
    enum Kind { Connected, TrackRequested, RowReported, Dropped };
    Kind kind = Connected;
    std::string text; // the requested track, or why the demo was dropped
    int32_t row = 0;
};

class TrackerServer : public DemoChannel {
public:
    // How long a demo may stay silent inside a message, or leave the
    // editor's output unread, before it is dropped.
    static constexpr std::chrono::milliseconds STALL_LIMIT{1000};

    // Listens on 127.0.0.1:port (0 picks a free port); null with *error set
    // when the port cannot be had.
    static std::unique_ptr<TrackerServer> listen(uint16_t port, std::string* error);
    ~TrackerServer() override;
    TrackerServer(const TrackerServer&) = delete;
    TrackerServer& operator=(const TrackerServer&) = delete;

    uint16_t port() const { return port_; }
    // A demo has greeted and not gone.
    bool connected() const { return peer_ != NO_SOCKET && greeted_; }
    // The requested tracks of this connection, by their index on the wire.
    const std::vector<std::string>& requests() const { return requests_; }
    // Bytes the demo's socket has taken on this connection, the greeting's
    // reply among them, and whether more wait in the editor's buffer.
    uint64_t bytes_sent() const { return bytes_sent_; }
    bool sending() const { return !output_.empty(); }

    // The sockets to wait for before the next poll, and what for.
    std::vector<SocketInterest> interests() const;
    // Accepts, reads and writes whatever the sockets allow, without waiting;
    // what happened since the last call, in order.
    std::vector<ServerEvent> poll();

    void put_key(const std::string& track, const TrackKey& key) override;
    void remove_key(const std::string& track, int32_t row) override;
    void seek(int32_t row) override;
    void pause(bool paused) override;
    void save_all() override;

private:
    TrackerServer(SocketHandle listener, uint16_t port);
    void accept_demo();
    void read_demo();
    void flush();
    void drop(const std::string& why);
    // The track's index on the wire, or -1 when the demo has not asked for it.
    int index_of(const std::string& track) const;
    // Appends a message (or the greeting's reply) for the greeted demo to
    // the output, which the next poll sends as far as the socket takes it.
    void queue(const tracker_wire::Message& message);
    void queue(std::string_view bytes);

    SocketHandle listener_ = NO_SOCKET;
    uint16_t port_ = 0;
    SocketHandle peer_ = NO_SOCKET;
    bool greeted_ = false;
    DemoDecoder decoder_;
    std::vector<std::string> requests_;
    std::vector<uint8_t> output_;
    uint64_t bytes_sent_ = 0;
    std::chrono::steady_clock::time_point last_heard_;
    std::chrono::steady_clock::time_point last_sent_;
    std::vector<ServerEvent> events_;
};
