// What the capture process draws itself, beside any workers: the stills at
// their moments, the contact sheet and the video's one part, all on one
// renderer. Main thread only.
#pragma once

#include "capture_options.h"
#include "frame_ranges.h"

#include "sync_timer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The video's one part when it is drawn here: its frames, the file they go to
// and the ffmpeg that encodes them.
struct PartHere {
    FrameRange frames;
    std::string file;
    std::string ffmpeg;
};

// What was drawn here. Each flag is false after a message when its output
// was not written.
struct DrawnHere {
    std::vector<std::string> written; // the stills and the contact sheet, in the order written
    bool pictures_ok = true;          // every still and the contact sheet
    bool part_ok = true;              // the video's part, or there was none
};

// Draws the stills and the contact sheet the options ask for (its cells
// spread over the demo's demo_seconds), then the part when there is one.
// Throws when the GPU or the demo does not come up.
DrawnHere render_here(const CaptureOptions& options, std::unique_ptr<SyncTimer> timer, double demo_seconds,
                      const std::optional<PartHere>& part);
