/*
 * Hands out batches of indices from a shared atomic counter to helper threads and the calling
 * thread, and returns or rethrows only after all helpers have ended.
 */
#include "bake/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void parallel_for(size_t count, const std::function<void(size_t)>& work)
{
    // Small batches keep every core busy to the end without a fight over the counter.
    constexpr size_t BATCH = 16;
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto worker = [&] {
        try {
            for (size_t start = next.fetch_add(BATCH); start < count; start = next.fetch_add(BATCH)) {
                for (size_t i = start; i < std::min(count, start + BATCH); ++i) {
                    work(i);
                }
            }
        } catch (...) {
            // Moving the counter to the end stops new batches, while those under way run on. If
            // several fail, the last one stored is rethrown.
            const std::lock_guard<std::mutex> guard(failure_lock);
            failure = std::current_exception();
            next = count;
        }
    };
    // No more threads than batches: 40 indices make 3 batches, so at most 3 threads, the caller
    // included. hardware_concurrency() may return 0.
    const size_t threads =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), (count + BATCH - 1) / BATCH);
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(worker);
    }
    worker();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
