/*
 * Turns tracks into ready file bytes on the calling thread and hands them to one worker thread, so
 * disk writes happen away from the caller. A snapshot goes through a queue guarded by the mutex
 * and stays at its front until written. One condition variable carries news both ways: new work to
 * the worker, an emptied queue to those waiting.
 */
#include "sync/track_saver.h"

#include "sync/track_file.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct FileSnapshot {
    std::string path;
    std::vector<unsigned char> bytes;
};

using SaveSnapshot = std::vector<FileSnapshot>;

void write_snapshot(const SaveSnapshot& snapshot)
{
    for (const FileSnapshot& file : snapshot) {
        save_track_bytes(file.path.c_str(), file.bytes.data(), file.bytes.size());
    }
}

} // namespace

struct TrackSaver {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<SaveSnapshot> queue; // the front is the one being written
    bool stopping = false;
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Stopping ends the loop only once the queue is empty, so saves already queued are
            // still written.
            changed.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            // The reference stays valid without the lock: appending to a deque moves no element,
            // and only this thread pops.
            const SaveSnapshot& snapshot = queue.front();
            lock.unlock();
            write_snapshot(snapshot);
            lock.lock();
            queue.pop_front();
            changed.notify_all();
        }
    }
};

TrackSaver* create_track_saver()
{
    TrackSaver* saver = new (std::nothrow) TrackSaver;
    if (!saver) {
        return nullptr;
    }
    try {
        saver->thread = std::thread([saver] { saver->run(); });
    } catch (const std::system_error&) {
        delete saver;
        return nullptr;
    }
    return saver;
}

void destroy_track_saver(TrackSaver* saver)
{
    {
        std::lock_guard lock(saver->mutex);
        // Set under the mutex, or the worker could test the old value, miss the notice and sleep
        // on, leaving join waiting forever.
        saver->stopping = true;
    }
    saver->changed.notify_all();
    saver->thread.join();
    delete saver;
}

int queue_save_tracks(TrackSaver* saver, const char* base, SyncTrack* const* tracks, size_t count)
{
    SaveSnapshot snapshot;
    try {
        snapshot.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const SyncTrack* track = tracks[i];
            // The name is copied into the string at once, as the next track_file_name call ends
            // its validity.
            FileSnapshot file{track_file_name(base, track->name), {}};
            file.bytes.resize(track_file_size(track));
            encode_track_file(track, file.bytes.data());
            snapshot.push_back(std::move(file));
        }
        std::lock_guard lock(saver->mutex);
        saver->queue.push_back(std::move(snapshot));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    saver->changed.notify_all();
    return 0;
}

void wait_for_saves(TrackSaver* saver)
{
    std::unique_lock lock(saver->mutex);
    saver->changed.wait(lock, [&] { return saver->queue.empty(); });
}
