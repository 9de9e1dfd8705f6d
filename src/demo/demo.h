// The demo's running objects, built in their one fixed order on a Gfx that is
// already up (window or offscreen): the resource manager, the sync timer, the
// music player, the input poll and the scene. Owns all of them; the Gfx stays
// the caller's, who shuts it down before this is destroyed. As the run loop's
// source of frames (run_loop.h) it advances the timer by each frame's step
// and records the scene's update and render at the timer's time. Main thread
// only.
#pragma once

#include "demo/demo_scene.h"
#include "demo/demo_timer.h"
#include "engine/run_loop.h"
#include "gfx/gfx.h"
#include "input.h"
#include "music_player.h"
#include "resman/resman.h"
#include "sync_timer.h"

#include <functional>
#include <memory>

class Demo : public FrameSource {
public:
    // Constructs resman, then the timer through make_timer, then the music
    // player, the input and the scene; nothing is loaded yet.
    Demo(Gfx& gfx, const std::function<std::unique_ptr<SyncTimer>()>& make_timer);
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Loads every asset.
    void setup();
    // Starts the music.
    void start();

    void advance(double dt) override;
    void record(double dt, FrameContext& frame) override;
    bool finished() const override { return scene.quit; }

    Gfx& gfx;
    Resman resman;
    std::unique_ptr<SyncTimer> timer;
    MusicPlayer music;
    Input input;
    DemoScene scene;
    // CPU time of the last record's update and render, in seconds.
    double record_seconds = 0.0;
};
