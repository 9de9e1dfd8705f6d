// The video's parts rendered by copies of this program, one process each and
// all at once (--frames), each writing its part to its own file. A stop asked
// of this process (stop_signals.h) reaches the workers too. Main thread only.
#pragma once

#include "capture_options.h"
#include "frame_ranges.h"

#include <string>
#include <vector>

// True when every worker wrote its part; false after a message naming the
// frames of each that failed, or saying the workers were stopped.
bool render_parts_apart(const CaptureOptions& options, const std::vector<FrameRange>& ranges,
                        const std::vector<std::string>& parts);
