// Picks up what the author edits while pixora-live runs: shader sources (the
// pipeline is rebuilt), models and textures (replaced on the GPU) and, while
// no editor is connected, the track files (read again). Owns the file
// watches; looks a few times a second. Main thread.
#pragma once

#include "asset_reload.h"
#include "file_watch.h"
#include "shader_reload.h"
#include "sync_timer.h"

#include <chrono>

class HotReload {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds INTERVAL{250};

    HotReload(Gfx& gfx, Resman& resman, std::string glslc);

    // Once a frame; does its work at most every INTERVAL.
    void check(SyncTimer& timer, Clock::time_point now = Clock::now());

    // The track file of each of the demo's tracks, in the table's order.
    static std::vector<std::string> track_files();

private:
    void reload_track(SyncTimer& timer, const std::string& path);

    ShaderReload shaders_;
    FileWatch shader_files_;
    AssetReload assets_;
    FileWatch asset_files_;
    FileWatch track_files_;
    Clock::time_point last_{};
};
