/*
 * Turns counts of finished frames into a redrawn bar or log lines. update decides whether enough
 * time or work has passed since the last drawing; draw prints, and records the count and time the
 * next decision compares with. Rate and time left come from the average speed since construction.
 */
#include "progress.h"

#include <SDL3/SDL_log.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr auto TERMINAL_REDRAW = std::chrono::milliseconds(200);
constexpr auto LINE_INTERVAL = std::chrono::seconds(5);

} // namespace

Progress::Progress(uint64_t total) : Progress(total, isatty(STDERR_FILENO) != 0)
{
}

Progress::Progress(uint64_t total, bool terminal)
    : total_(total), terminal_(terminal), start_(Clock::now()), last_draw_(start_)
{
}

bool Progress::line_due(uint64_t total, uint64_t last_done, uint64_t done, Clock::duration since_last)
{
    if (done >= total || since_last >= LINE_INTERVAL) {
        return true;
    }
    // Integer tenths: with a total of 50, going from 9 to 10 moves from 1 to 2 and is due, 10 to
    // 14 is not.
    return total > 0 && done * 10 / total > last_done * 10 / total;
}

void Progress::update(uint64_t done)
{
    const auto now = Clock::now();
    const bool due = terminal_ ? done >= total_ || now - last_draw_ >= TERMINAL_REDRAW
                               : line_due(total_, last_done_, done, now - last_draw_);
    // A count already on show is not drawn again, even when its time is up.
    if (due && !(drawn_ && done == last_done_)) {
        draw(done, now);
    }
}

void Progress::draw(uint64_t done, Clock::time_point now)
{
    last_draw_ = now;
    last_done_ = done;
    drawn_ = true;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    // 300 of 1200 frames in 10 s is 30 fps, so 900 / 30 = 30 s are left.
    const auto left = static_cast<long>(rate > 0.0 ? static_cast<double>(total_ - done) / rate : 0.0);
    if (!terminal_) {
        SDL_Log("%llu/%llu frames (%d %%), %.1f fps, %ld:%02ld left", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total_), total_ > 0 ? static_cast<int>(100 * done / total_) : 100, rate,
                left / 60, left % 60);
        return;
    }
    constexpr int WIDTH = 30;
    const int filled = total_ > 0 ? static_cast<int>(WIDTH * done / total_) : WIDTH;
    std::fprintf(stderr, "\r[%s%s] %llu/%llu frames  %5.1f fps  %ld:%02ld left ",
                 std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(WIDTH - filled), '-').c_str(), static_cast<unsigned long long>(done),
                 static_cast<unsigned long long>(total_), rate, left / 60, left % 60);
    std::fflush(stderr);
}

void Progress::finish()
{
    if (!drawn_ || last_done_ != total_) {
        draw(total_, Clock::now());
    }
    if (terminal_) {
        // The bar has no line end of its own, so later output would continue on its line.
        std::fputc('\n', stderr);
    }
}
