// The video's frames written to ffmpeg from a thread of their own, so the main
// thread records and reads back the next frames while ffmpeg takes this one.
// A short queue between them holds the frames not yet written; push blocks
// while it is full. push and finish are called from the main thread; the
// writer thread only writes to the pipe.
#pragma once

#include "video_pipe.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class FrameWriter {
public:
    FrameWriter(VideoPipe& pipe, size_t queue_limit);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues a frame; false once ffmpeg has stopped taking frames.
    bool push(std::vector<uint8_t> frame);
    // Writes what is queued and stops the thread; true when every frame went down the pipe.
    bool finish();

    // Seconds the thread spent writing, and seconds push waited for room; read after finish.
    double write_seconds() const { return write_seconds_; }
    double wait_seconds() const { return wait_seconds_; }

private:
    void run();

    VideoPipe& pipe_;
    size_t queue_limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    bool closing_ = false;
    bool failed_ = false;
    double write_seconds_ = 0.0;
    double wait_seconds_ = 0.0;
    std::thread thread_;
};
