// Loading every asset of the demo as its set-up does (read, decode, upload,
// until the GPU has the data), with a warm file cache. Needs a display for the
// GPU device: run from the repository root, under xvfb-run on a headless machine.
#include "demo.h"
#include "gfx/offscreen.h"
#include "heap_tuning.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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
    keep_freed_heap_memory();
    if (!init_offscreen_gfx(gfx, 960, 480)) {
        std::fprintf(stderr, "bench_assets needs a display (try xvfb-run)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
