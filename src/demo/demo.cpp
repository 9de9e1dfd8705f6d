/*
 * Plays the scene at steps handed in by the caller: advance() moves the timer, and record() then
 * draws at the time it reached.
 */
#include "demo/demo.h"

#include <chrono>

Demo::Demo(Gfx& gfx_, const std::function<std::unique_ptr<SyncTimer>()>& make_timer)
    : gfx(gfx_), resman(gfx_), timer(make_timer()), music(resman), scene(gfx_, resman, timer, music, input)
{
}

void Demo::setup()
{
    scene.setup();
}

void Demo::start()
{
    scene.start_music();
}

void Demo::advance(double dt)
{
    timer->update(dt);
}

void Demo::record(double dt, FrameContext& frame)
{
    const double time = timer->time();
    // Times only the CPU's recording, not the GPU's work.
    const auto start = std::chrono::steady_clock::now();
    scene.update(time, dt, frame);
    scene.render(time, dt, frame);
    record_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
