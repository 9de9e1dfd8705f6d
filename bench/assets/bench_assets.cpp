// Loading every asset of the demo as its set-up does (read, decode, upload,
// until the GPU has the data), with a warm file cache. Needs a display for the
// GPU device: run from the repository root, under xvfb-run on a headless machine.
#include "base/explained_error.h"
#include "cli.h"
#include "demo/demo.h"
#include "engine/heap_tuning.h"
#include "gfx/platform_start.h"
#include "log.h"

#include <SDL3/SDL_log.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

Gfx gfx;

void BM_demo_setup(benchmark::State& state)
{
    for (auto _ : state) {
        // Each round starts from empty resource tables, as the program does.
        state.PauseTiming();
        Demo demo(gfx, create_offline_sync_timer);
        state.ResumeTiming();
        demo.setup();
        SDL_WaitForGPUIdle(gfx.device);
        benchmark::DoNotOptimize(demo.resman.meshes.size());
    }
}
// Every round keeps its GPU objects (the resource tables never release them), so a few rounds suffice.
BENCHMARK(BM_demo_setup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    tool_log::install("bench_assets");
    // Google Benchmark's own flags pass through; ours come first, before the GPU starts.
    CLI::App app{"Measures loading every asset of the demo as its set-up does. Needs a display (xvfb-run serves).",
                 "bench_assets"};
    cli::add_version(app);
    app.allow_extras();
    app.footer("Google Benchmark's flags pass through, such as --benchmark_filter=REGEX and "
               "--benchmark_format=json.");
    if (auto status = cli::parse(app, argc, argv)) {
        return *status;
    }
    std::vector<std::string> passed = app.remaining();
    std::vector<char*> benchmark_argv{argv[0]};
    for (std::string& argument : passed) {
        benchmark_argv.push_back(argument.data());
    }
    int benchmark_argc = static_cast<int>(benchmark_argv.size());
    benchmark::Initialize(&benchmark_argc, benchmark_argv.data());
    if (benchmark_argc > 1) {
        std::string unknown;
        for (int i = 1; i < benchmark_argc; ++i) {
            unknown += std::string(unknown.empty() ? "" : " ") + benchmark_argv[static_cast<size_t>(i)];
        }
        return cli::usage_error(app, "unknown option " + unknown);
    }

    keep_freed_heap_memory();
    // No display, or a missing shader or asset file, is reported, not left to abort the process.
    try {
        start_gfx(gfx, offscreen_start("pixora-bench", 960, 480));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const ExplainedError& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error.what());
        return 1;
    } catch (const std::exception& error) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: %s", error.what(), cli::MISSING_DATA_ADVICE);
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
