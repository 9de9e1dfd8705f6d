/*
 * Tests the end conditions only between frames, so a frame once begun runs through to its
 * submission unless something throws.
 */
#include "engine/run_loop.h"

uint64_t run_frames(FrameClock& clock, FrameTarget& target, FrameSource& source, const RunHooks& hooks, uint64_t limit)
{
    uint64_t frames = 0;
    // A finished source ends the loop without the stop hook being asked.
    while (!source.finished() && !(hooks.stop && hooks.stop()) && (limit == 0 || frames < limit)) {
        if (hooks.before_frame) {
            hooks.before_frame();
        }
        const double dt = clock.step();
        source.advance(dt);
        if (hooks.after_advance) {
            hooks.after_advance(dt);
        }
        FrameContext frame = target.acquire();
        source.record(dt, frame);
        target.submit(frame);
        if (hooks.after_frame) {
            hooks.after_frame();
        }
        ++frames;
    }
    return frames;
}
