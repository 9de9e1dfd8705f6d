/*
 * Hands frames from the caller to a writer thread through a bounded queue guarded by one mutex.
 * One condition variable signals room, new frames, closing and failure alike. finish lets the
 * thread drain the queue and joins it, after which the timings can be read without the lock.
 */
#include "frame_writer.h"

#include "stage_times.h"

#include <chrono>

// thread_ is declared last, so the fields run uses are set before the thread starts.
FrameWriter::FrameWriter(VideoPipe& pipe, size_t queue_limit)
    : pipe_(pipe), queue_limit_(queue_limit), thread_([this] { run(); })
{
}

FrameWriter::~FrameWriter()
{
    finish();
}

bool FrameWriter::push(std::vector<uint8_t> frame)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || queue_.size() < queue_limit_; });
    wait_seconds_ += seconds_since(start);
    if (failed_) {
        return false;
    }
    queue_.push_back(std::move(frame));
    changed_.notify_all();
    return true;
}

bool FrameWriter::finish()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return !failed_;
}

void FrameWriter::run()
{
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            // Closing alone does not end the loop: queued frames are written first.
            if (queue_.empty()) {
                return;
            }
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        const auto start = std::chrono::steady_clock::now();
        // Written without the lock, so push can queue meanwhile.
        const bool written = pipe_.write(frame);
        std::lock_guard lock(mutex_);
        write_seconds_ += seconds_since(start);
        if (!written) {
            // ffmpeg is gone: drop what is queued and let push report it.
            failed_ = true;
            queue_.clear();
            changed_.notify_all();
            return;
        }
    }
}
