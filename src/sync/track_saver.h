// Saving every track of a device without holding up the frame: the caller's
// thread takes a snapshot of each track (its file name and the bytes of its
// file), and a thread of the saver's own writes the snapshots in the order
// they came, each file replaced whole (platform_files.h). A file that cannot be
// written is named on the standard error stream and keeps its old content.
// The device owns its saver once one is attached; queue from one thread only.
#pragma once

struct SyncDevice;
struct TrackSaver;

// Null when the thread cannot be started.
TrackSaver* create_track_saver();
// Finishes every save queued so far, then stops the thread.
void destroy_track_saver(TrackSaver* saver);
// Snapshots every track of the device now and queues the writing behind any
// save still running. 0, or -1 when memory for the snapshot runs out (then
// nothing is queued).
int queue_save_all_tracks(TrackSaver* saver, const SyncDevice* device);
// Waits until every save queued so far is written (or has failed).
void wait_for_saves(TrackSaver* saver);
