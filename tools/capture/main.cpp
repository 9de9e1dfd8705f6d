// pixora-capture: renders the demo offscreen with the live program's own scene,
// deterministically and without a tracker: the tracks come from the naytos_*.track
// files in the working directory (the repository root) and frame k shows the
// demo at k / rate seconds. Writes a video with the music muxed in through
// ffmpeg, PNG stills at chosen moments and a contact sheet. The video's frames
// are spread over worker processes (copies of this program, each rendering a
// part with --frames), whose parts are joined without encoding them again;
// parts rendered elsewhere join the same way (--join). Options in
// capture_options.cpp; what this process draws in render_here.h, the drawing
// in renderer.h, the workers in workers.h, the demo's end in demo/demo_end.h.
// Needs an X display for the GPU (xvfb-run serves).
#include "capture_frames.h"
#include "capture_options.h"
#include "capture_plan.h"
#include "cli.h"
#include "log.h"
#include "output_file.h"
#include "parts_folder.h"
#include "render_here.h"
#include "video_pipe.h"
#include "workers.h"

#include "base/explained_error.h"
#include "demo/demo_end.h"
#include "demo_content.h"
#include "engine/heap_tuning.h"
#include "engine/stop_signals.h"
#include "sync_timer.h"

#include <SDL3/SDL_log.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using demo_content::MUSIC_FILE;

// The frames of the video at the rate: up to and including the frame at
// which the demo ends by itself (the live program draws that frame too), and
// none at or past max_seconds when it is set. Nothing when the demo never
// ends and no limit is set. Leaves the timer at row 0.
std::optional<uint64_t> count_frames(SyncTimer& timer, uint32_t rate, double max_seconds)
{
    const double last_row = demo_end::last_row_it_may_end(timer);
    std::optional<uint64_t> frames;
    bool may_end = true;
    for (uint64_t k = 0; !frames; ++k) {
        timer.row = CaptureFrames::video_rows(k, k + 1, rate).front();
        if (max_seconds > 0.0 && static_cast<double>(k) / rate >= max_seconds) {
            frames = k;
        } else if (may_end && demo_end::ends_now(timer)) {
            frames = k + 1;
        } else if (timer.row > last_row) {
            may_end = false;
            if (max_seconds <= 0.0) {
                break;
            }
        }
    }
    timer.row = 0.0;
    return frames;
}

// Creates the folder, or the folder the file goes into; throws an ExplainedError when it cannot.
void make_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder) &&
        !std::filesystem::create_directories(folder, error)) {
        throw ExplainedError("cannot create the folder " + folder.string() + ": " +
                             (error ? error.message() : "a file of that name is in the way"));
    }
}

// What became of an output that a failed run did not write.
std::string untouched(const std::string& output)
{
    std::error_code error;
    return output + (std::filesystem::exists(output, error) ? " keeps what it held before" : " was not written");
}

// The ffmpeg the video goes through (empty without a video), once the music
// and the folders the outputs go to are there; throws when they are not.
std::string outputs_ready(const CaptureOptions& options)
{
    const bool video = !options.video.empty();
    const std::string ffmpeg = video ? VideoPipe::find_ffmpeg() : "";
    if (video && ffmpeg.empty()) {
        throw ExplainedError("the video needs ffmpeg, which is not installed: install it with sudo apt-get install "
                             "ffmpeg, or ask for stills only (--at, --contact-sheet)");
    }
    // The music is the demo's data, so main adds where that comes from.
    if (video && !options.frames && !std::filesystem::is_regular_file(MUSIC_FILE)) {
        throw std::runtime_error(std::string(MUSIC_FILE) + " is missing");
    }
    if (video) {
        make_folder(std::filesystem::path(options.video).parent_path());
    }
    if (!options.moments.empty()) {
        make_folder(options.stills_folder);
    }
    if (!options.contact_sheet.empty()) {
        make_folder(std::filesystem::path(options.contact_sheet).parent_path());
    }
    return ffmpeg;
}

// One run as it stands before anything is drawn: its options, the ffmpeg its
// video goes through (empty without one) and the demo's length at the rate.
struct Capture {
    const CaptureOptions& options;
    std::string ffmpeg;
    uint64_t frames;
    double demo_seconds;
};

// What a render leaves to report: the files written, in order, whether
// everything asked for was, and the time the video took.
struct Rendered {
    std::vector<std::string> written;
    bool ok = true;
    double video_seconds = 0.0;
};

// The parts joined, with the music, into `into`, which becomes the video;
// false after a message naming the frames when ffmpeg could not.
bool join_parts(const Capture& capture, const std::vector<std::string>& parts, const std::string& into)
{
    if (join_video(capture.ffmpeg, parts, MUSIC_FILE, capture.options.encoding, capture.demo_seconds, into)) {
        return true;
    }
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ffmpeg could not join frames 0 to %llu into %s",
                 static_cast<unsigned long long>(capture.frames - 1), capture.options.video.c_str());
    return false;
}

// --join: the parts rendered elsewhere into the video, nothing drawn.
int join_elsewhere_parts(const Capture& capture)
{
    const CaptureOptions& options = capture.options;
    StagedFile video;
    video.create(options.video);
    if (!join_parts(capture, options.join, video.path())) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", untouched(options.video).c_str());
        return 1;
    }
    if (!video.commit()) {
        return 1;
    }
    std::printf("wrote %s\n", options.video.c_str());
    return 0;
}

// Draws what the plan asks for, in worker processes and here, and puts the
// video together.
Rendered render(const Capture& capture, const CapturePlan& plan, std::unique_ptr<SyncTimer> timer)
{
    const CaptureOptions& options = capture.options;
    // The video is written beside its path and moved there once whole. A
    // part named with --frames is the video; the parts of a whole video go
    // to a folder of their own, to be joined with the music.
    const bool video = !options.video.empty();
    StagedFile staged;
    if (video) {
        staged.create(options.video);
    }
    std::vector<std::string> part_files;
    PartsFolder parts_folder;
    if (options.frames) {
        part_files = {staged.path()};
    } else if (!plan.parts.empty()) {
        parts_folder.create(options.video);
        for (size_t i = 0; i < plan.parts.size(); ++i) {
            part_files.push_back(parts_folder.part(i));
        }
    }

    Rendered rendered;
    bool video_ok = true;
    const auto video_start = std::chrono::steady_clock::now();
    if (plan.apart) {
        std::printf("rendering %llu frames in %zu processes\n", static_cast<unsigned long long>(capture.frames),
                    plan.parts.size());
        video_ok = render_parts_apart(options, plan.parts, part_files);
    }
    if (plan.here) {
        std::optional<PartHere> part;
        if (plan.frames_here > 0) {
            part = PartHere{plan.parts.front(), part_files.front(), capture.ffmpeg};
        }
        DrawnHere drawn = render_here(options, std::move(timer), capture.demo_seconds, part);
        rendered.written = std::move(drawn.written);
        rendered.ok = drawn.pictures_ok;
        video_ok = video_ok && drawn.part_ok;
    }
    if (video && video_ok && !options.frames) {
        video_ok = join_parts(capture, part_files, staged.path());
    }
    if (video && video_ok) {
        video_ok = staged.commit();
    }
    if (video && video_ok) {
        rendered.written.push_back(options.video);
    } else if (video) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", untouched(options.video).c_str());
    }
    rendered.ok = rendered.ok && video_ok;
    rendered.video_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - video_start).count();
    return rendered;
}

// The summary of a render: the demo's length, the video's time and the files
// written; the run's status.
int report(const Capture& capture, const Rendered& rendered)
{
    std::printf("%llu frames at %u fps, %.2f s of demo time\n", static_cast<unsigned long long>(capture.frames),
                capture.options.rate, capture.demo_seconds);
    if (!capture.options.video.empty()) {
        std::printf("video: %.1f s for %.1f s of demo\n", rendered.video_seconds, capture.demo_seconds);
    }
    for (const std::string& path : rendered.written) {
        std::printf("wrote %s\n", path.c_str());
    }
    return rendered.ok ? 0 : 1;
}

int run(const CaptureOptions& options)
{
    const std::string ffmpeg = outputs_ready(options);
    std::unique_ptr<SyncTimer> timer = create_offline_sync_timer();
    const std::optional<uint64_t> counted = count_frames(*timer, options.rate, options.max_seconds);
    if (!counted) {
        throw ExplainedError(std::string("the \"exit\" track never reaches 1.0, so the demo never ends: the "
                                         "naytos_*.track files are missing from the working folder (") +
                             cli::MISSING_DATA_ADVICE + "), or give --duration");
    }
    if (options.count) {
        std::printf("%llu\n", static_cast<unsigned long long>(*counted));
        return 0;
    }
    const Capture capture{options, ffmpeg, *counted, static_cast<double>(*counted) / options.rate};
    if (!options.join.empty()) {
        return join_elsewhere_parts(capture);
    }
    std::string mistake;
    const std::optional<CapturePlan> plan = plan_capture(options, capture.frames, mistake);
    if (!plan) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", mistake.c_str());
        return cli::USAGE_ERROR;
    }
    return report(capture, render(capture, *plan, std::move(timer)));
}

} // namespace

int main(int argc, char** argv)
{
    tool_log::install("pixora-capture");
    CLI::App app{"Renders the demo offscreen from its track files, frame by frame at a fixed rate, and writes a video "
                 "with the music, single frames, or a contact sheet.",
                 "pixora-capture"};
    cli::add_version(app);
    CaptureOptions options;
    add_capture_options(app, options);
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    settle_capture_options(options);
    keep_freed_heap_memory();
    // Ctrl-C or kill ends the frames at the next one, and the run through its
    // clean-up: no parts folder or unfinished file is left behind.
    stop_signals::install();
    // A start-up error is reported, not left to abort the process (check.h).
    int status = 1;
    try {
        status = run(options);
    } catch (const ExplainedError& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error.what());
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
    }
    stop_signals::finished();
    return status;
}
