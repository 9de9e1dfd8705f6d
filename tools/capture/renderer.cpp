/*
 * Draws demo frames off screen and, for a part of the video, passes their pixels to an ffmpeg
 * child. create brings up the GPU and the demo; each run then puts a list of rows through a new
 * ring, which stays readable through ring() until the next run. render_part builds on run: its
 * sink moves each frame to a FrameWriter made on a VideoPipe, and both must finish well before it
 * reports success.
 */
#include "renderer.h"

#include "capture_frames.h"
#include "frame_writer.h"
#include "page_faults.h"
#include "stage_times.h"
#include "video_pipe.h"

#include "engine/frame_clock.h"
#include "engine/run_loop.h"
#include "engine/stop_signals.h"
#include "gfx/platform_start.h"

#include <SDL3/SDL_log.h>

#include <chrono>
#include <cstdio>

namespace {

// Three frames in flight: one rendering, one being read back, one on its way
// to ffmpeg. More gives nothing on a CPU rasteriser and costs a frame of memory each.
constexpr size_t FRAMES_IN_FLIGHT = 3;

} // namespace

std::unique_ptr<Renderer> Renderer::create(const CaptureOptions& options, std::unique_ptr<SyncTimer> timer)
{
    // Owned from here on, so a throw from the calls below still runs the destructor. The Renderer
    // keeps a reference to options, which must outlive it.
    std::unique_ptr<Renderer> renderer(new Renderer(options));
    // The scene is drawn at the supersampled size, which sets its depth texture and aspect.
    start_gfx(
        renderer->gfx_,
        offscreen_start("pixora-capture", options.width * options.supersample, options.height * options.supersample));
    // SDL audio is never initialised, so the player gets no device and
    // nothing plays; the video takes the music from its file.
    renderer->demo_ = std::make_unique<Demo>(renderer->gfx_, [&] { return std::move(timer); });
    renderer->demo_->setup();
    return renderer;
}

Renderer::~Renderer()
{
    // The ring was built on gfx_, so it goes before the shutdown. The device is tested because
    // this also runs when create throws.
    ring_.reset();
    if (gfx_.device) {
        gfx_.shutdown();
    }
}

void Renderer::run(std::vector<double> rows, size_t slots, OffscreenRing::Order order, bool first_of_video,
                   const OffscreenRing::Sink& sink)
{
    ring_ = std::make_unique<OffscreenRing>(gfx_, options_.width, options_.height, slots, order, sink,
                                            options_.supersample);
    FixedStep clock(options_.rate, first_of_video);
    CaptureFrames frames(*demo_, std::move(rows));
    RunHooks hooks;
    hooks.stop = stop_signals::requested;
    hooks.after_frame = [&] { record_seconds_ += demo_->record_seconds; };
    run_frames(clock, *ring_, frames, hooks);
    // Frames can still be in flight when the loop ends. They have to reach sink before run
    // returns, as render_part finishes its writer right after.
    ring_->flush();
}

bool render_part(Renderer& renderer, const CaptureOptions& options, const std::string& ffmpeg, FrameRange range,
                 const std::string& output, Progress& progress, uint64_t& done)
{
    // These values index the names below, so both lists must keep the same order.
    enum Stage { RECORD, GPU_WAIT, READ_BACK, WRITE, WRITER_FULL };
    StageTimes stages(
        {"record (CPU)", "wait for the GPU", "read-back copy", "write to ffmpeg (thread)", "wait for the writer"});
    const auto start = std::chrono::steady_clock::now();
    const PageFaults faults_before = page_faults_now();
    std::unique_ptr<VideoPipe> pipe;
    std::unique_ptr<FrameWriter> writer;
    bool fed = true;
    renderer.run(CaptureFrames::video_rows(range.first, range.end, options.rate), FRAMES_IN_FLIGHT,
                 OffscreenRing::Order::Texture, range.first == 0, [&](std::vector<uint8_t> pixels) {
                     // ffmpeg is started at the first frame because it needs the byte order, and
                     // the ring that knows it is made inside run.
                     if (!pipe) {
                         pipe = std::make_unique<VideoPipe>(ffmpeg, output, options.width, options.height, options.rate,
                                                            renderer.ring().bgra() ? "bgra" : "rgba", options.encoding);
                         writer = std::make_unique<FrameWriter>(*pipe, FRAMES_IN_FLIGHT);
                     }
                     fed = fed && writer->push(std::move(pixels));
                     progress.update(++done);
                 });
    // finish stands before fed, so the writer is finished even after a failed push. If no frame
    // came there is no writer, and fed turns false.
    fed = writer && writer->finish() && fed;
    const PageFaults faults_after = page_faults_now();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stages.add(RECORD, renderer.record_seconds());
    stages.add(GPU_WAIT, renderer.ring().gpu_wait_seconds());
    stages.add(READ_BACK, renderer.ring().read_back_seconds());
    if (writer) {
        stages.add(WRITE, writer->write_seconds());
        stages.add(WRITER_FULL, writer->wait_seconds());
    }
    const uint64_t frames = range.end - range.first;
    std::printf("frames %llu to %llu: %.1f s, per frame:\n%s  %-22s %s\n", static_cast<unsigned long long>(range.first),
                static_cast<unsigned long long>(range.end - 1), seconds, stages.summary(frames, seconds).c_str(),
                "page faults", page_faults_per_frame(faults_before, faults_after, frames).c_str());
    // Asked before ffmpeg's result, since ffmpeg can end a shortened video without an error.
    if (stop_signals::requested()) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "interrupted while rendering frames %llu to %llu",
                     static_cast<unsigned long long>(range.first), static_cast<unsigned long long>(range.end - 1));
        return false;
    }
    // pipe->finish() stands before fed, so ffmpeg is waited for even when a push failed.
    if (!pipe || !pipe->finish() || !fed) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "ffmpeg failed to write frames %llu to %llu",
                     static_cast<unsigned long long>(range.first), static_cast<unsigned long long>(range.end - 1));
        return false;
    }
    return true;
}
