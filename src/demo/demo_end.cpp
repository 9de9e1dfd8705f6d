/*
 * Answers from the "exit" track alone when the demo ends.
 */
#include "demo/demo_end.h"

#include "demo/scene_motion.h"
#include "demo_tracks.h"

namespace demo_end {

using demo_content::EXIT;
using demo_content::TRACK_NAMES;

bool ends_now(SyncTimer& timer)
{
    // Escape is passed as false: no key is polled here.
    return scene_motion::exit_requested(timer.value(TRACK_NAMES[EXIT]), false);
}

double last_row_it_may_end(SyncTimer& timer)
{
    const SyncTrack* exit_track = get_track(timer.device, TRACK_NAMES[EXIT]);
    // A missing or empty track gives row 0.
    return exit_track && exit_track->key_count > 0 ? exit_track->keys[exit_track->key_count - 1].row : 0.0;
}

} // namespace demo_end
