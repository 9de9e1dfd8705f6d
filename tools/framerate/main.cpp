// pixora-bench: runs the real demo scene under the real frame loop and
// prints what a frame costs on this machine, then the rate of empty frames
// (clear only) as the ceiling of the machine.
//   pixora-bench [--frames N] [--row R]
// Run from the repository root, with a display (xvfb-run serves). No tracker
// is asked for; the scene plays from its track files, starting at row R
// (default 180, in the busiest stretch, with every stream object drawn).
#include "base/explained_error.h"
#include "cli.h"
#include "demo/demo.h"
#include "engine/frame_clock.h"
#include "engine/frame_target.h"
#include "engine/heap_tuning.h"
#include "engine/run_loop.h"
#include "frame_stats.h"
#include "gfx/gfx.h"
#include "gfx/platform_start.h"
#include "log.h"
#include "page_faults.h"

#include <SDL3/SDL_log.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Frames that only clear the swapchain: what presenting alone costs here.
class EmptyFrames final : public FrameSource {
public:
    void advance(double) override { }
    void record(double, FrameContext& frame) override
    {
        if (!frame.swapchain_texture) {
            return;
        }
        SDL_GPUColorTargetInfo target{};
        target.texture = frame.swapchain_texture;
        target.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
        target.load_op = SDL_GPU_LOADOP_CLEAR;
        target.store_op = SDL_GPU_STOREOP_STORE;
        SDL_EndGPURenderPass(SDL_BeginGPURenderPass(frame.command_buffer, &target, 1, nullptr));
    }
    bool finished() const override { return false; }
};

int run(long frames, long start_row, Clock::time_point process_start)
{
    Gfx gfx;
    // The demo's own window, as the viewer has it.
    start_gfx(gfx, program_start());
    Demo demo(gfx, create_offline_sync_timer);
    demo.setup();
    demo.timer->row = static_cast<double>(start_row);

    std::vector<double> cpu;
    cpu.reserve(static_cast<size_t>(frames));
    double first_frame = 0.0;
    SteadyClock clock;
    clock.start();
    demo.start();
    SwapchainTarget target(gfx);
    RunHooks hooks;
    hooks.after_frame = [&] {
        cpu.push_back(demo.record_seconds);
        if (cpu.size() == 1) {
            first_frame = seconds_between(process_start, Clock::now());
        }
    };
    const Clock::time_point loop_start = Clock::now();
    const PageFaults faults_before = page_faults_now();
    run_frames(clock, target, demo, hooks, static_cast<uint64_t>(frames));
    const PageFaults faults_after = page_faults_now();
    const FrameStats stats = summarise(cpu, seconds_between(loop_start, Clock::now()));

    EmptyFrames empty;
    const Clock::time_point empty_start = Clock::now();
    run_frames(clock, target, empty, {}, static_cast<uint64_t>(frames));
    const double ceiling = static_cast<double>(frames) / seconds_between(empty_start, Clock::now());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames                 %zu from row %ld, %ux%u\n", cpu.size(), start_row, gfx.swapchain_size[0],
                gfx.swapchain_size[1]);
    std::printf("first frame presented  %.3f s after start\n", first_frame);
    std::printf("demo frame rate        %.1f frames/s\n", stats.frames_per_second);
    std::printf("empty frame rate       %.1f frames/s (clear only)\n", ceiling);
    std::printf("update + render CPU    median %.4f ms, 99th percentile %.4f ms\n", stats.median_ms, stats.p99_ms);
    std::printf("process CPU            %.2f ms per frame, every thread\n",
                cpu_ms_per_frame(faults_before, faults_after, cpu.size()));
    std::printf("page faults            %s\n", page_faults_per_frame(faults_before, faults_after, cpu.size()).c_str());
    std::printf("peak memory            %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    gfx.shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point process_start = Clock::now();
    keep_freed_heap_memory();
    tool_log::install("pixora-bench");
    CLI::App app{"Runs the real demo scene under the real frame loop and prints what a frame costs here, then the "
                 "rate of empty frames. Needs a display (xvfb-run serves).",
                 "pixora-bench"};
    cli::add_version(app);
    long frames = 600;
    long start_row = 180;
    app.add_option("--frames", frames, "frames to measure")->check(CLI::Range(1L, 1000000L))->capture_default_str();
    app.add_option("--row", start_row, "the row to start from")->check(CLI::Range(0L, 100000L))->capture_default_str();
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    // The measure is of pictures; a machine without a sound card must not stop it.
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    try {
        return run(frames, start_row, process_start);
    } catch (const ExplainedError& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error.what());
        return 1;
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
        return 1;
    }
}
