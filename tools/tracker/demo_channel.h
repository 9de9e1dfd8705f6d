// What the editor tells the demo, by track name: the editor model speaks
// through this and the server puts it on the wire (tests record it instead).
// Messages for a track the demo has not asked for, or with no demo
// connected, are dropped: the demo gets the current keys when it asks.
#pragma once

#include "sync/track.h"

#include <cstdint>
#include <string>

class DemoChannel {
public:
    virtual ~DemoChannel() = default;
    virtual void put_key(const std::string& track, const TrackKey& key) = 0;
    virtual void remove_key(const std::string& track, int32_t row) = 0;
    virtual void seek(int32_t row) = 0;
    virtual void pause(bool paused) = 0;
    virtual void save_all() = 0;
};
