// The demo's running objects, built in their one fixed order on a Gfx that is
// already up (window or offscreen): the resource manager, the sync timer, the
// music player, the input poll and the scene. Owns all of them; the Gfx stays
// the caller's, who shuts it down before this is destroyed. Also the frame
// step every program shares: the steady clock's dt, the timer's advance, then
// acquire, update, render and submit. Main thread only.
#pragma once

#include "demo_scene.h"
#include "gfx/gfx.h"
#include "input.h"
#include "music_player.h"
#include "resman/resman.h"
#include "sync_timer.h"

#include <chrono>
#include <functional>
#include <memory>

class Demo {
public:
    using Clock = std::chrono::steady_clock;

    // Constructs resman, then the timer through make_timer, then the music
    // player, the input and the scene; nothing is loaded yet.
    Demo(Gfx& gfx, const std::function<std::unique_ptr<SyncTimer>()>& make_timer);
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Loads every asset.
    void setup();
    // Takes the first clock reading, then starts the music.
    void start();

    // The real time since the previous call (or since start), in seconds.
    double tick();
    // Draws one frame at the timer's time: acquire, update, render, submit.
    void draw(double dt);
    // One whole frame: tick, advance the timer by dt, draw.
    void frame();

    Gfx& gfx;
    Resman resman;
    std::unique_ptr<SyncTimer> timer;
    MusicPlayer music;
    Input input;
    DemoScene scene;
    // CPU time of the last draw's update and render, in seconds.
    double record_seconds = 0.0;

private:
    Clock::time_point last;
};
