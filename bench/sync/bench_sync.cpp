// Costs of the per-frame sync work: value_at on tracks of growing size, and
// the demo's seven SyncTimer::value calls of one frame. Each benchmark also
// reports the heap allocations made per iteration, which must be 0.
#include "demo_tracks.h"
#include "sync/device.h"
#include "sync/track.h"
#include "sync_timer.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

namespace {

size_t allocations = 0;

} // namespace

#if !defined(__SANITIZE_ADDRESS__)
// Every heap allocation of the process is counted by replacing the C
// allocator's entry points; operator new allocates through malloc, so C++
// allocations are counted too. The sanitizer build keeps its own allocator.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size) noexcept
{
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept
{
    ++allocations;
    return __libc_realloc(pointer, size);
}
}
#endif

namespace {

constexpr size_t ROW_SAMPLES = 4096;

// Random fractional rows from a little before the first key to a little after the last.
std::vector<double> random_rows(double last_row)
{
    std::mt19937 generator(1234);
    std::uniform_real_distribution<double> row(-8.0, last_row + 8.0);
    std::vector<double> rows(ROW_SAMPLES);
    for (double& r : rows) {
        r = row(generator);
    }
    return rows;
}

// key_count keys, four rows apart, cycling through the four interpolations.
void fill_track(SyncTrack* track, int32_t key_count)
{
    std::mt19937 generator(99);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    track->keys = static_cast<TrackKey*>(std::malloc(sizeof(TrackKey) * static_cast<size_t>(key_count)));
    track->key_count = key_count;
    for (int32_t i = 0; i < key_count; ++i) {
        track->keys[i] = {i * 4, value(generator), static_cast<Interpolation>(i % 4)};
    }
}

void report_allocations(benchmark::State& state, size_t before)
{
    state.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

void BM_value_at(benchmark::State& state)
{
    const auto key_count = static_cast<int32_t>(state.range(0));
    SyncTrack track{nullptr, nullptr, 0};
    fill_track(&track, key_count);
    const std::vector<double> rows = random_rows((key_count - 1) * 4.0);
    size_t i = 0;
    const size_t before = allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value_at(&track, rows[i++ % ROW_SAMPLES]));
    }
    report_allocations(state, before);
    std::free(track.keys);
}
BENCHMARK(BM_value_at)->Arg(8)->Arg(1000)->Arg(100000);

void BM_timer_values_of_one_frame(benchmark::State& state)
{
    // No tracker, and a base whose directory does not exist: no files are read or written.
    auto timer = create_sync_timer(4, "bench_sync-without-files/naytos", nullptr, 0);
    for (const char* name : demo_content::TRACK_NAMES) {
        fill_track(get_track(timer->device, name), 64);
    }
    const std::vector<double> rows = random_rows(63 * 4.0);
    size_t i = 0;
    const size_t before = allocations;
    for (auto _ : state) {
        timer->row = rows[i++ % ROW_SAMPLES];
        float sum = 0.0f;
        // The names in the order the demo asks for them each frame.
        for (const char* name : demo_content::TRACK_NAMES) {
            sum += timer->value(name);
        }
        benchmark::DoNotOptimize(sum);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_timer_values_of_one_frame);

} // namespace

BENCHMARK_MAIN();
