// pixora's entry point: brings the platform and the GPU up, builds the demo's
// objects in their fixed order, runs the frame loop on the steady clock into
// the window's swapchain until the scene raises its quit flag or SIGINT or
// SIGTERM arrives, then shuts the GPU context down. A platform that does not
// start is status 1. Everything runs on the main thread.
#include "demo/demo.h"
#include "demo_content.h"
#include "engine/frame_clock.h"
#include "engine/frame_target.h"
#include "engine/heap_tuning.h"
#include "engine/run_loop.h"
#include "engine/stop_signals.h"
#include "gfx/gfx.h"

#include <cstdio>
#include <exception>

namespace {

int run()
{
    Gfx gfx;
    if (!gfx.init_platform()) {
        // A script that starts the demo must see that it did not run.
        return 1;
    }
    gfx.init_gpu();
    Demo demo(gfx, [] { return create_sync_timer(demo_content::ROWS_PER_SECOND); });
    demo.setup();
    // The first clock reading comes right after set-up, then the music starts.
    SteadyClock clock;
    clock.start();
    demo.start();
    SwapchainTarget target(gfx);
    RunHooks hooks;
    hooks.stop = stop_signals::requested;
    run_frames(clock, target, demo, hooks);
    gfx.shutdown();
    return 0;
}

} // namespace

int main(int, char**)
{
    keep_freed_heap_memory();
    stop_signals::install();
    // A missing shader or asset file is reported, not left to abort the process.
    int status = 1;
    try {
        status = run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    stop_signals::finished();
    return status;
}
