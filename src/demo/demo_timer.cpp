/*
 * Fills in the demo's constants for the general create_sync_timer().
 */
#include "demo/demo_timer.h"

#include "demo_content.h"

std::unique_ptr<SyncTimer> create_sync_timer(uint32_t rows_per_second)
{
    // Four arguments pick the general overload, not this function again.
    return create_sync_timer(rows_per_second, demo_content::TRACK_BASE, demo_content::TRACKER_HOST,
                             demo_content::TRACKER_PORT);
}

std::unique_ptr<SyncTimer> create_offline_sync_timer()
{
    // The null host stands for no tracker.
    return create_sync_timer(demo_content::ROWS_PER_SECOND, demo_content::TRACK_BASE, nullptr, 0);
}
