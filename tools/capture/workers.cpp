/*
 * Starts one child process per frame range, all of them before waiting for any, then polls until
 * each has ended. A stop request is passed on once to the children, and the result is true only if
 * no child failed and no stop came.
 */
#include "workers.h"

#include "child_process.h"
#include "engine/stop_signals.h"

#include <SDL3/SDL_log.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

bool render_parts_apart(const CaptureOptions& options, const std::vector<FrameRange>& ranges,
                        const std::vector<std::string>& parts)
{
    // The link names the running binary, so the workers are this same program wherever it was
    // started from. read_symlink throws if the link cannot be read.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::unique_ptr<ChildProcess>> workers;
    // ranges and parts run in parallel: parts needs an entry for each range.
    for (size_t i = 0; i < ranges.size(); ++i) {
        std::vector<std::string> argv = {self,
                                         "--size",
                                         std::to_string(options.width) + "x" + std::to_string(options.height),
                                         "--rate",
                                         std::to_string(options.rate),
                                         "--supersample",
                                         std::to_string(options.supersample),
                                         "--frames",
                                         std::to_string(ranges[i].first) + ":" + std::to_string(ranges[i].end),
                                         "--video",
                                         parts[i]};
        if (options.encoding == VideoEncoding::Upload) {
            argv.emplace_back("--upload");
        }
        // Without a limit no --duration is passed. 17 significant digits read back to the same
        // double, so each worker gets exactly this process's length.
        if (options.max_seconds > 0.0) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.17g", options.max_seconds);
            argv.insert(argv.end(), {"--duration", seconds});
        }
        workers.push_back(std::make_unique<ChildProcess>(argv, false));
    }
    // Looked at a few times a second, so a stop asked of this process
    // reaches the workers too.
    bool ok = true;
    // Keeps the stop from being sent again on each later round.
    bool stopping = false;
    std::vector<bool> done(workers.size(), false);
    for (size_t running = workers.size(); running > 0;) {
        if (stop_signals::requested() && !stopping) {
            stopping = true;
            for (const auto& worker : workers) {
                worker->stop();
            }
        }
        for (size_t i = 0; i < workers.size(); ++i) {
            bool worked = false;
            // A worker already counted is not asked again, or running would drop twice for it.
            if (done[i] || !workers[i]->ended(&worked)) {
                continue;
            }
            done[i] = true;
            --running;
            // After a stop, workers are expected to end badly, so they are not reported one by
            // one.
            if (!worked && !stopping) {
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "the process rendering frames %llu to %llu failed",
                             static_cast<unsigned long long>(ranges[i].first),
                             static_cast<unsigned long long>(ranges[i].end - 1));
            }
            ok = ok && worked;
        }
        if (running > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (stopping) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "interrupted: the workers were stopped");
    }
    return ok && !stopping;
}
