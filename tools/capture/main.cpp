// pixora-capture: renders the demo offscreen with the live program's own scene,
// deterministically and without a tracker: the tracks come from the naytos_*.track
// files in the working directory (the repository root) and the clock steps by
// exactly 1 / rate per frame. Writes a video with the music muxed in through
// ffmpeg, PNG stills at chosen moments and a contact sheet. Options in
// capture_options.cpp; needs an X display for the GPU (xvfb-run serves).
#include "capture_options.h"
#include "cli.h"
#include "contact_sheet.h"
#include "frame_ring.h"
#include "frame_writer.h"
#include "log.h"
#include "progress.h"
#include "stage_times.h"
#include "video_pipe.h"

#include "demo.h"
#include "demo_content.h"
#include "gfx/offscreen.h"
#include "heap_tuning.h"
#include "scene_motion.h"
#include "sync_timer.h"

#include <SDL3/SDL_log.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using demo_content::MUSIC_FILE;
using demo_content::ROWS_PER_SECOND;

// Three frames in flight: one rendering, one being read back, one on its way
// to ffmpeg. More gives nothing on a CPU rasteriser and costs a frame of memory each.
constexpr size_t FRAMES_IN_FLIGHT = 3;

// The frames the capture takes, stepping the timer exactly as the capture will:
// up to and including the frame whose "exit" value ends the demo (the live
// program draws that frame too), and none at or past max_seconds when it is set.
// Nothing when the demo never ends and no limit is set. Leaves the timer at row 0.
std::optional<uint64_t> count_frames(SyncTimer& timer, uint32_t rate, double max_seconds)
{
    const SyncTrack* exit_track = get_track(timer.device, "exit");
    // Past the last key the value holds, so a demo not ended by then never ends.
    const double last_row =
        exit_track && exit_track->key_count > 0 ? exit_track->keys[exit_track->key_count - 1].row : 0.0;
    std::optional<uint64_t> frames;
    bool may_end = true;
    timer.row = 0.0;
    for (uint64_t k = 0; !frames; ++k) {
        if (k > 0) {
            timer.update(1.0 / rate);
        }
        if (max_seconds > 0.0 && static_cast<double>(k) / rate >= max_seconds) {
            frames = k;
        } else if (may_end && scene_motion::exit_requested(timer.value("exit"), false)) {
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

// Records the live program's update and render at the timer's row into the
// colour texture; the command buffer is not yet submitted.
SDL_GPUCommandBuffer* record_frame(DemoScene& scene, SyncTimer& timer, Gfx& gfx, SDL_GPUTexture* color, double dt)
{
    FrameContext frame;
    frame.command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    if (!frame.command_buffer) {
        throw std::runtime_error(std::string("no GPU command buffer: ") + SDL_GetError());
    }
    frame.swapchain_texture = color;
    const double time = timer.time();
    scene.update(time, dt, frame);
    scene.render(time, dt, frame);
    return frame.command_buffer;
}

// One frame at the timer's row, rendered and read back; the frame as RGBA.
std::vector<uint8_t> render_frame(DemoScene& scene, SyncTimer& timer, OffscreenTarget& target, double dt)
{
    return target.finish(record_frame(scene, timer, target.gfx, target.color, dt));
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

std::string still_path(const CaptureOptions& options, const CaptureMoment& moment)
{
    return (std::filesystem::path(options.frames_folder) / ("pixora-" + moment.label + ".png")).string();
}

int run(const CaptureOptions& options)
{
    const bool video = !options.video.empty();
    std::string ffmpeg;
    if (video) {
        ffmpeg = VideoPipe::find_ffmpeg();
        if (ffmpeg.empty()) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "the video needs ffmpeg, which is not installed: install it with sudo apt-get install "
                         "ffmpeg, or ask for stills only (--at, --contact-sheet)");
            return 1;
        }
    }
    if (!std::filesystem::is_regular_file(MUSIC_FILE)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s is missing: %s", MUSIC_FILE, cli::MISSING_DATA_ADVICE);
        return 1;
    }
    if ((video && !make_folder(std::filesystem::path(options.video).parent_path())) ||
        (!options.moments.empty() && !make_folder(options.frames_folder)) ||
        (!options.contact_sheet.empty() && !make_folder(std::filesystem::path(options.contact_sheet).parent_path()))) {
        return 1;
    }

    std::unique_ptr<SyncTimer> counting_timer = create_offline_sync_timer();
    const std::optional<uint64_t> frames = count_frames(*counting_timer, options.rate, options.max_seconds);
    if (!frames) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                     "the \"exit\" track never reaches 1.0, so the demo never ends: the naytos_*.track files are "
                     "missing from the working folder (%s), or give --duration",
                     cli::MISSING_DATA_ADVICE);
        return 1;
    }
    const double demo_seconds = static_cast<double>(*frames) / options.rate;

    Gfx gfx;
    if (!init_offscreen_gfx(gfx, options.width, options.height)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "needs an X display for the GPU: run under xvfb-run without one");
        return 1;
    }
    // SDL audio is never initialised, so the player gets no device and nothing
    // plays; the video takes the music from its file.
    Demo demo(gfx, [&] { return std::move(counting_timer); });
    demo.setup();
    std::unique_ptr<SyncTimer>& timer = demo.timer;
    DemoScene& scene = demo.scene;
    OffscreenTarget target(gfx, options.width, options.height);

    const uint32_t cells = options.contact_sheet.empty() ? 0 : options.sheet_columns * options.sheet_rows;
    Progress progress(options.moments.size() + cells + (video ? *frames : 0));
    uint64_t done = 0;
    std::vector<std::string> written;
    int result = 0;

    // Stills jump straight to their row with no time step: everything drawn is
    // a function of the row, so they match the video's frames at those moments.
    for (const CaptureMoment& moment : options.moments) {
        timer->row = moment.seconds * ROWS_PER_SECOND;
        const std::vector<uint8_t> pixels = render_frame(scene, *timer, target, 0.0);
        const std::string path = still_path(options, moment);
        if (stbi_write_png(path.c_str(), static_cast<int>(options.width), static_cast<int>(options.height), 4,
                           pixels.data(), static_cast<int>(options.width * 4)) == 0) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to",
                         path.c_str());
            result = 1;
        } else {
            written.push_back(path);
        }
        progress.update(++done);
    }
    if (cells > 0) {
        ContactSheet sheet(options.sheet_columns, options.sheet_rows, options.width, options.height);
        const std::vector<double> times = ContactSheet::cell_times(cells, demo_seconds);
        for (uint32_t i = 0; i < cells; ++i) {
            timer->row = times[i] * ROWS_PER_SECOND;
            sheet.place(i, render_frame(scene, *timer, target, 0.0), times[i]);
            progress.update(++done);
        }
        if (!sheet.write_png(options.contact_sheet)) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "cannot write %s: choose a folder you may write to",
                         options.contact_sheet.c_str());
            result = 1;
        } else {
            written.push_back(options.contact_sheet);
        }
    }
    enum Stage { RECORD, GPU_WAIT, READ_BACK, WRITE, WRITER_FULL };
    StageTimes stages(
        {"record (CPU)", "wait for the GPU", "read-back copy", "write to ffmpeg (thread)", "wait for the writer"});
    double video_seconds = 0.0;
    if (video) {
        // Frame k shows demo time k / rate, so the picture keeps step with the music from its first sample.
        timer->row = 0.0;
        // Frames in flight: frame N is read back while N+1 renders and N-1 goes to ffmpeg.
        FrameRing ring(gfx, options.width, options.height, FRAMES_IN_FLIGHT);
        VideoPipe pipe(ffmpeg, options.video, options.width, options.height, options.rate,
                       static_cast<double>(*frames) / options.rate, MUSIC_FILE, ring.bgra() ? "bgra" : "rgba",
                       options.encoding);
        FrameWriter writer(pipe, FRAMES_IN_FLIGHT);
        bool fed = true;
        const auto video_start = std::chrono::steady_clock::now();
        // Takes the oldest frame off the GPU and hands it to the writer.
        const auto collect = [&](size_t slot) {
            auto stage_start = std::chrono::steady_clock::now();
            ring.wait(slot);
            stages.add(GPU_WAIT, seconds_since(stage_start));
            stage_start = std::chrono::steady_clock::now();
            std::vector<uint8_t> pixels = ring.read(slot);
            stages.add(READ_BACK, seconds_since(stage_start));
            fed = writer.push(std::move(pixels));
            progress.update(++done);
        };
        for (uint64_t k = 0; k < *frames + ring.size() && fed; ++k) {
            const size_t slot = k % ring.size();
            if (ring.pending(slot)) {
                collect(slot);
            }
            if (k >= *frames || !fed) {
                continue;
            }
            const double dt = k == 0 ? 0.0 : 1.0 / options.rate;
            const auto stage_start = std::chrono::steady_clock::now();
            timer->update(dt);
            ring.submit(slot, record_frame(scene, *timer, gfx, ring.color(slot), dt));
            stages.add(RECORD, seconds_since(stage_start));
        }
        fed = writer.finish() && fed;
        stages.add(WRITE, writer.write_seconds());
        stages.add(WRITER_FULL, writer.wait_seconds());
        video_seconds = seconds_since(video_start);
        if (!pipe.finish() || !fed) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ffmpeg failed to write %s", options.video.c_str());
            result = 1;
        } else {
            written.push_back(options.video);
        }
    }
    progress.finish();
    gfx.shutdown();

    std::printf("%llu frames at %u fps, %.2f s of demo time\n", static_cast<unsigned long long>(*frames), options.rate,
                demo_seconds);
    if (video) {
        std::printf("video: %.1f s for %.1f s of demo, per frame:\n%s", video_seconds, demo_seconds,
                    stages.summary(*frames, video_seconds).c_str());
    }
    for (const std::string& path : written) {
        std::printf("wrote %s\n", path.c_str());
    }
    return result;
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
    // A missing shader or asset file is reported, not left to abort the process.
    try {
        return run(options);
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
        return 1;
    }
}
