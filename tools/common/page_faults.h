// The process's page faults, read from getrusage, for the measuring tools: a
// count per frame that stays high frame after frame shows memory mapped or
// touched anew for every frame (a heap that hands freed blocks back to the
// system, a buffer made per frame). Any thread.
#pragma once

#include <cstdint>
#include <string>

struct PageFaults {
    uint64_t minor = 0; // served from memory: a fresh page mapped in
    uint64_t major = 0; // served from the disk
};

// The faults of the whole process so far, every thread's.
PageFaults page_faults_now();

// "minor 12.3, major 0.00 per frame": the faults between two readings, spread over the frames.
std::string page_faults_per_frame(PageFaults from, PageFaults to, uint64_t frames);
