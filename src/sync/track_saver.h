// Saving a set of tracks without holding up the frame: the caller's thread
// takes a snapshot of each track (its file name and the bytes of its file,
// track_file.h), and a thread of the saver's own writes the snapshots in the
// order they came, each file replaced whole (platform_files.h). A file that
// cannot be written is named on the standard error stream and keeps its old
// content. The sync device owns its saver once one is attached; queue from
// one thread only.
#pragma once

#include "sync/track.h"

#include <cstddef>

struct TrackSaver;

// Null when the thread cannot be started.
TrackSaver* create_track_saver();
// Finishes every save queued so far, then stops the thread.
void destroy_track_saver(TrackSaver* saver);
// Snapshots the tracks now, each for its file under the base, and queues the
// writing behind any save still running. 0, or -1 when memory for the
// snapshot runs out (then nothing is queued).
int queue_save_tracks(TrackSaver* saver, const char* base, SyncTrack* const* tracks, size_t count);
// Waits until every save queued so far is written (or has failed).
void wait_for_saves(TrackSaver* saver);
