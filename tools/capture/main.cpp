// pixora-capture: renders the demo offscreen with the live program's own scene,
// deterministically and without a tracker: the tracks come from the naytos_*.track
// files in the working directory (the repository root) and frame k shows the
// demo at k / rate seconds. Writes a video with the music muxed in through
// ffmpeg, PNG stills at chosen moments and a contact sheet. The video's frames
// are spread over worker processes (copies of this program, each rendering a
// part with --frames), whose parts are joined without encoding them again;
// parts rendered elsewhere join the same way (--join). Options in
// capture_options.cpp; the drawing in renderer.h, the workers in workers.h,
// the demo's end in demo/demo_end.h. Needs an X display for the GPU
// (xvfb-run serves).
#include "capture_frames.h"
#include "capture_options.h"
#include "capture_plan.h"
#include "cli.h"
#include "contact_sheet.h"
#include "log.h"
#include "output_file.h"
#include "parts_folder.h"
#include "progress.h"
#include "renderer.h"
#include "video_pipe.h"
#include "workers.h"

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
#include <string>
#include <system_error>
#include <vector>

namespace {

using demo_content::MUSIC_FILE;
using demo_content::ROWS_PER_SECOND;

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

// Creates the folder, or the folder the file goes into; false after a message when it cannot.
bool make_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder) &&
        !std::filesystem::create_directories(folder, error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot create the folder %s: %s", folder.c_str(),
                     error ? error.message().c_str() : "a file of that name is in the way");
        return false;
    }
    return true;
}

// What became of an output that a failed run did not write.
std::string untouched(const std::string& output)
{
    std::error_code error;
    return output + (std::filesystem::exists(output, error) ? " keeps what it held before" : " was not written");
}

std::string still_path(const CaptureOptions& options, const CaptureMoment& moment)
{
    return (std::filesystem::path(options.stills_folder) / ("pixora-" + moment.label + ".png")).string();
}

// Draws what this process draws: the stills, the contact sheet and the
// video's one part (into part_file, part_ok false after a message when it
// was not written); the files written go to written. False after a message
// when something was not written.
bool render_here(const CaptureOptions& options, const CapturePlan& plan, std::unique_ptr<SyncTimer> timer,
                 const std::string& ffmpeg, const std::string& part_file, double demo_seconds,
                 std::vector<std::string>& written, bool& part_ok)
{
    const std::unique_ptr<Renderer> renderer = Renderer::create(options, std::move(timer));
    if (!renderer) {
        part_ok = false;
        return false;
    }
    bool ok = true;
    const uint32_t cells = options.contact_sheet.empty() ? 0 : options.sheet_columns * options.sheet_rows;
    Progress progress(options.moments.size() + cells + plan.frames_here);
    uint64_t done = 0;

    // Stills are drawn at their rows: everything drawn is a function of
    // the row, so they match the video's frames at those moments.
    std::vector<double> rows;
    for (const CaptureMoment& moment : options.moments) {
        rows.push_back(moment.seconds * ROWS_PER_SECOND);
    }
    size_t still = 0;
    renderer->run(rows, 1, OffscreenRing::Order::Rgba, true, [&](std::vector<uint8_t> rgba) {
        const std::string path = still_path(options, options.moments[still++]);
        if (!write_png_file(path, options.width, options.height, rgba)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to",
                         path.c_str());
            ok = false;
        } else {
            written.push_back(path);
        }
        progress.update(++done);
    });
    if (cells > 0) {
        ContactSheet sheet(options.sheet_columns, options.sheet_rows, options.width, options.height);
        const std::vector<double> times = ContactSheet::cell_times(cells, demo_seconds);
        std::vector<double> cell_rows;
        for (const double time : times) {
            cell_rows.push_back(time * ROWS_PER_SECOND);
        }
        uint32_t cell = 0;
        renderer->run(cell_rows, 1, OffscreenRing::Order::Rgba, true, [&](std::vector<uint8_t> pixels) {
            sheet.place(cell, pixels, times[cell]);
            ++cell;
            progress.update(++done);
        });
        if (!sheet.write_png(options.contact_sheet)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to",
                         options.contact_sheet.c_str());
            ok = false;
        } else {
            written.push_back(options.contact_sheet);
        }
    }
    part_ok = plan.frames_here == 0 ||
        render_part(*renderer, options, ffmpeg, plan.parts.front(), part_file, progress, done);
    progress.finish();
    return ok;
}

// ffmpeg and the folders the outputs go to; false after a message when they are not there.
bool outputs_ready(const CaptureOptions& options, std::string& ffmpeg)
{
    const bool video = !options.video.empty();
    if (video) {
        ffmpeg = VideoPipe::find_ffmpeg();
        if (ffmpeg.empty()) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "the video needs ffmpeg, which is not installed: install it with sudo apt-get install "
                         "ffmpeg, or ask for stills only (--at, --contact-sheet)");
            return false;
        }
    }
    if (video && !options.frames && !std::filesystem::is_regular_file(MUSIC_FILE)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s is missing: %s", MUSIC_FILE, cli::MISSING_DATA_ADVICE);
        return false;
    }
    return (!video || make_folder(std::filesystem::path(options.video).parent_path())) &&
        (options.moments.empty() || make_folder(options.stills_folder)) &&
        (options.contact_sheet.empty() || make_folder(std::filesystem::path(options.contact_sheet).parent_path()));
}

int run(const CaptureOptions& options)
{
    std::string ffmpeg;
    if (!outputs_ready(options, ffmpeg)) {
        return 1;
    }
    std::unique_ptr<SyncTimer> timer = create_offline_sync_timer();
    const std::optional<uint64_t> counted = count_frames(*timer, options.rate, options.max_seconds);
    if (!counted) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "the \"exit\" track never reaches 1.0, so the demo never ends: the naytos_*.track files are "
                     "missing from the working folder (%s), or give --duration",
                     cli::MISSING_DATA_ADVICE);
        return 1;
    }
    const uint64_t frames = *counted;
    const double demo_seconds = static_cast<double>(frames) / options.rate;
    if (options.count) {
        std::printf("%llu\n", static_cast<unsigned long long>(frames));
        return 0;
    }
    if (!options.join.empty()) {
        StagedFile video;
        if (!video.create(options.video)) {
            return 1;
        }
        if (!join_video(ffmpeg, options.join, MUSIC_FILE, options.encoding, demo_seconds, video.path())) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ffmpeg could not join frames 0 to %llu into %s",
                         static_cast<unsigned long long>(frames - 1), options.video.c_str());
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", untouched(options.video).c_str());
            return 1;
        }
        if (!video.commit()) {
            return 1;
        }
        std::printf("wrote %s\n", options.video.c_str());
        return 0;
    }
    std::string mistake;
    const std::optional<CapturePlan> plan = plan_capture(options, frames, mistake);
    if (!plan) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", mistake.c_str());
        return cli::USAGE_ERROR;
    }
    // The video is written beside its path and moved there once whole. A
    // part named with --frames is the video; the parts of a whole video go
    // to a folder of their own, to be joined with the music.
    const bool video = !options.video.empty();
    StagedFile staged;
    if (video && !staged.create(options.video)) {
        return 1;
    }
    std::vector<std::string> part_files;
    PartsFolder parts_folder;
    if (options.frames) {
        part_files = {staged.path()};
    } else if (!plan->parts.empty()) {
        if (!parts_folder.create(options.video)) {
            return 1;
        }
        for (size_t i = 0; i < plan->parts.size(); ++i) {
            part_files.push_back(parts_folder.part(i));
        }
    }

    bool ok = true;
    bool video_ok = true;
    std::vector<std::string> written;
    const auto video_start = std::chrono::steady_clock::now();
    if (plan->apart) {
        std::printf("rendering %llu frames in %zu processes\n", static_cast<unsigned long long>(frames),
                    plan->parts.size());
        video_ok = render_parts_apart(options, plan->parts, part_files);
    }
    if (plan->here) {
        bool part_ok = true;
        ok = render_here(options, *plan, std::move(timer), ffmpeg, part_files.empty() ? "" : part_files.front(),
                         demo_seconds, written, part_ok);
        video_ok = video_ok && part_ok;
    }
    if (video && video_ok && !options.frames &&
        !join_video(ffmpeg, part_files, MUSIC_FILE, options.encoding, demo_seconds, staged.path())) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ffmpeg could not join frames 0 to %llu into %s",
                     static_cast<unsigned long long>(frames - 1), options.video.c_str());
        video_ok = false;
    }
    if (video && video_ok) {
        video_ok = staged.commit();
    }
    if (video && video_ok) {
        written.push_back(options.video);
    } else if (video) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", untouched(options.video).c_str());
    }
    ok = ok && video_ok;

    std::printf("%llu frames at %u fps, %.2f s of demo time\n", static_cast<unsigned long long>(frames), options.rate,
                demo_seconds);
    if (video) {
        std::printf("video: %.1f s for %.1f s of demo\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - video_start).count(),
                    demo_seconds);
    }
    for (const std::string& path : written) {
        std::printf("wrote %s\n", path.c_str());
    }
    return ok ? 0 : 1;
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
    // A missing shader or asset file is reported, not left to abort the process.
    int status = 1;
    try {
        status = run(options);
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
    }
    stop_signals::finished();
    return status;
}
