#include "progress.h"

#include <cstdio>
#include <string>

Progress::Progress(uint64_t total) : total_(total), start_(std::chrono::steady_clock::now()), last_draw_(start_)
{
}

void Progress::update(uint64_t done)
{
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - last_draw_ < std::chrono::milliseconds(200)) {
        return;
    }
    last_draw_ = now;
    last_done_ = done;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    const auto left = static_cast<long>(rate > 0.0 ? static_cast<double>(total_ - done) / rate : 0.0);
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
    if (last_done_ != total_) {
        update(total_);
    }
    std::fputc('\n', stderr);
}
