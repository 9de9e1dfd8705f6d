/*
 * Steps the demo by the steady clock: measure dt, advance the timer, draw at the timer's new time.
 */
#include "demo.h"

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
    // Read after loading, so that the first step leaves out the time setup() took.
    last = Clock::now();
    scene.start_music();
}

double Demo::tick()
{
    const Clock::time_point now = Clock::now();
    // Neither clamped nor smoothed: a long stall is one large step.
    const double dt =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count()) / 1000000000.0;
    // The same reading ends this step and begins the next, so no time falls between two ticks.
    last = now;
    return dt;
}

void Demo::draw(double dt)
{
    // Read once, so update and render agree on the time.
    const double time = timer->time();
    FrameContext frame = gfx.acquire_frame();
    const Clock::time_point record_start = Clock::now();
    scene.update(time, dt, frame);
    scene.render(time, dt, frame);
    record_seconds = std::chrono::duration<double>(Clock::now() - record_start).count();
    gfx.submit_frame(frame);
}

void Demo::frame()
{
    const double dt = tick();
    timer->update(dt);
    draw(dt);
}
