/*
 * Refuses a part that the video or its encoding cannot take, then lists the parts and derives from
 * their number who draws them. A single part is drawn in this process and several go to workers,
 * while stills or a contact sheet make this process draw in either case.
 */
#include "capture_plan.h"

std::optional<CapturePlan> plan_capture(const CaptureOptions& options, uint64_t frames, std::string& error)
{
    if (options.frames && options.frames->end > frames) {
        error = "the video has only " + std::to_string(frames) + " frames at " + std::to_string(options.rate) +
            " a second";
        return std::nullopt;
    }
    // Only the start is tested, so a part may end anywhere within the video.
    if (options.frames && options.encoding == VideoEncoding::Upload && options.frames->first % UPLOAD_GOP_FRAMES != 0) {
        error = "a part of the upload encoding starts on a multiple of " + std::to_string(UPLOAD_GOP_FRAMES) +
            " frames, so the joined video keeps its GOPs whole";
        return std::nullopt;
    }
    const bool video = !options.video.empty();
    CapturePlan plan;
    if (options.frames) {
        plan.parts = {*options.frames};
    } else if (video) {
        plan.parts = split_frames(frames, options.jobs);
    }
    plan.apart = plan.parts.size() > 1;
    // The end is exclusive: a part 10:20 counts 10 frames.
    if (video && !plan.apart) {
        plan.frames_here = plan.parts.front().end - plan.parts.front().first;
    }
    plan.here = !options.moments.empty() || !options.contact_sheet.empty() || (video && !plan.apart);
    return plan;
}
