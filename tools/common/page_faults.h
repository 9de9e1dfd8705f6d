// The process's page faults and CPU time, read from getrusage, for the
// measuring tools. A page-fault count per frame that stays high frame after
// frame shows memory mapped or touched anew for every frame (a heap that hands
// freed blocks back to the system, a buffer made per frame). The CPU time of
// every thread together is what a frame costs the CPU rasteriser, steadier
// than a frame rate on a machine whose cores are shared. Any thread.
#pragma once

#include <cstdint>
#include <string>

struct PageFaults {
    uint64_t minor = 0;       // served from memory: a fresh page mapped in
    uint64_t major = 0;       // served from the disk
    double cpu_seconds = 0.0; // user and system time of every thread
};

// The faults and CPU time of the whole process so far, every thread's.
PageFaults page_faults_now();

// "minor 12.3, major 0.00 per frame": the faults between two readings, spread over the frames.
std::string page_faults_per_frame(PageFaults from, PageFaults to, uint64_t frames);

// The CPU time between two readings, in milliseconds per frame.
double cpu_ms_per_frame(PageFaults from, PageFaults to, uint64_t frames);
