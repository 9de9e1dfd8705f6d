// pixora's entry point: creates the main objects in a fixed order, runs one
// frame per loop iteration on the steady clock until the scene raises its quit
// flag, then shuts the GPU context down. Everything runs on the main thread.
#include "demo_scene.h"
#include "gfx/gfx.h"
#include "heap_tuning.h"
#include "input.h"
#include "music_player.h"
#include "resman/resman.h"
#include "sync_timer.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

int run()
{
    Gfx gfx;
    if (!gfx.init_platform()) {
        return 0;
    }
    gfx.init_gpu();
    Resman resman(gfx);
    std::unique_ptr<SyncTimer> timer = create_sync_timer(4);
    MusicPlayer music(resman);
    Input input;
    DemoScene scene(gfx, resman, timer, music, input);
    scene.setup();

    using clock = std::chrono::steady_clock;
    clock::time_point last = clock::now();
    scene.start_music();

    FrameContext frame;
    while (!scene.quit) {
        const clock::time_point now = clock::now();
        const double dt =
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count()) /
            1000000000.0;
        timer->update(dt);
        const double time = timer->time();
        frame = gfx.acquire_frame();
        scene.update(time, dt, frame);
        scene.render(time, dt, frame);
        gfx.submit_frame(frame);
        last = now;
    }
    gfx.shutdown();
    return 0;
}

} // namespace

int main(int, char**)
{
    keep_freed_heap_memory();
    // A missing shader or asset file is reported, not left to abort the process.
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
