// pixora-live: the author's build of the demo. Plays in a window beside the
// editor, keeps the music with the demo clock through pauses, seeks and
// loops, connects to the editor whenever it runs (and plays from the track
// files while it does not), and picks up edited shaders, models, textures
// and track files without a restart. Ends on Escape, the close button, Ctrl-C or SIGTERM,
// through the normal shutdown. Run from the repository root.
#include "hot_reload.h"
#include "live_options.h"
#include "live_window.h"
#include "music_clock.h"
#include "music_follower.h"
#include "tracker_link.h"

#include "base/explained_error.h"
#include "cli.h"
#include "demo/demo.h"
#include "engine/frame_target.h"
#include "engine/heap_tuning.h"
#include "engine/run_loop.h"
#include "engine/stop_signals.h"

#include <SDL3/SDL_log.h>

#include <exception>

namespace {

int run(const LiveOptions& options)
{
    Gfx gfx;
    start_gfx(gfx, live_start(options));
    watch_close_requests();
    // The editor is reached by the link below, never by a blocking attempt at start-up.
    Demo demo(gfx, create_offline_sync_timer);
    demo.setup();
    SyncTimer& timer = *demo.timer;
    timer.row = options.loop && options.row < options.loop->from ? options.loop->from : options.row;
    TrackerLink link(options.tracker.host, options.tracker.port);
    SdlMusicOutput music(demo.music.stream);
    MusicFollower follower(demo.music.stream ? &music : nullptr, demo.resman.get_audio(demo.scene.music));
    HotReload reload(gfx, demo.resman, PIXORA_GLSLC);

    // The music's clock into the window; the editor's link and the file
    // watches before each frame, the loop and the music after the step.
    SteadyClock wall;
    MusicClock clock(wall, follower, timer);
    clock.start();
    demo.start();
    SwapchainTarget target(gfx);
    RunHooks hooks;
    hooks.stop = [] { return stop_signals::requested() || close_requested(); };
    hooks.before_frame = [&] {
        // The editor's pause is the editor's: the picture plays on without it.
        if (link.update(*timer.device) == TrackerLink::Change::EditorLeft) {
            timer.playing = true;
        }
        reload.check(timer);
    };
    hooks.after_advance = [&](double) {
        if (options.loop && timer.row >= options.loop->to) {
            timer.row = options.loop->from;
        }
        follower.follow(timer);
    };
    run_frames(clock, target, demo, hooks);
    gfx.shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{"The author's build of the demo: a window beside the editor, with its music, reconnection and hot "
                 "reload. Run from the repository root.",
                 "pixora-live"};
    cli::add_version(app);
    LiveOptions options;
    add_live_options(app, options);
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    keep_freed_heap_memory();
    stop_signals::install();
    int status = 1;
    try {
        status = run(options);
    } catch (const ExplainedError& error) {
        SDL_Log("%s", error.what());
    } catch (const std::exception& error) {
        SDL_Log("%s (%s)", error.what(), cli::MISSING_DATA_ADVICE);
    }
    stop_signals::finished();
    return status;
}
