// The tracker editor's side for tests of the real program, built on the
// editor's own server: listens on 127.0.0.1 at the tracker's port, accepts
// the demo, answers its greeting, and then sends commands and collects the
// demo's track requests and row reports. Test thread only.
#pragma once

#include "demo_content.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TrackerServer;

namespace testsupport {

class TrackerPeer {
public:
    explicit TrackerPeer(uint16_t port = demo_content::TRACKER_PORT);
    ~TrackerPeer();
    TrackerPeer(const TrackerPeer&) = delete;
    TrackerPeer& operator=(const TrackerPeer&) = delete;

    // Accepts one demo and exchanges the greeting; false on timeout or a wrong greeting.
    bool accept(std::chrono::milliseconds timeout);
    // Waits until at least n tracks were requested; the names in request order.
    const std::vector<std::string>& wait_for_requests(size_t n, std::chrono::milliseconds timeout);
    // Takes whatever the demo sent; the rows it reported so far, in order.
    const std::vector<int32_t>& reported_rows(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

    // The editor's commands, each on the wire when it returns (as the
    // editor sends what it queued at its next turn).
    void put_key(uint32_t track, int32_t row, float value, uint8_t interpolation = 0);
    void remove_key(uint32_t track, int32_t row);
    void seek(int32_t row);
    void pause(bool paused);
    void save_all();
    // Index of a requested track by name; -1 when it was not requested.
    int index_of(const std::string& name) const;

private:
    // Serves the connection for up to wait, collecting what the demo sent.
    void pump(std::chrono::milliseconds wait);
    // The requested track of that index; throws when there is none.
    const std::string& track_name(uint32_t track) const;

    std::unique_ptr<TrackerServer> server_;
    bool greeted_ = false;
    std::vector<std::string> requests_;
    std::vector<int32_t> rows_;
};

} // namespace testsupport
