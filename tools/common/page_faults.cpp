/*
 * Turns getrusage's running totals into per-frame figures. A caller takes one reading before the
 * measured frames and one after, and passes them in that order: the fault counts are unsigned, so
 * a swapped pair would wrap to huge numbers.
 */
#include "page_faults.h"

#include <sys/resource.h>

#include <cstdio>

PageFaults page_faults_now()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return PageFaults{static_cast<uint64_t>(usage.ru_minflt), static_cast<uint64_t>(usage.ru_majflt),
                      seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

std::string page_faults_per_frame(PageFaults from, PageFaults to, uint64_t frames)
{
    // With no frames the text shows the plain difference, while cpu_ms_per_frame returns 0.
    const double count = frames > 0 ? static_cast<double>(frames) : 1.0;
    char text[96];
    std::snprintf(text, sizeof text, "minor %.1f, major %.2f per frame",
                  static_cast<double>(to.minor - from.minor) / count,
                  static_cast<double>(to.major - from.major) / count);
    return text;
}

double cpu_ms_per_frame(PageFaults from, PageFaults to, uint64_t frames)
{
    // From 1.5 to 2.1 CPU seconds over 60 frames gives 1000 * 0.6 / 60 = 10 ms.
    return frames > 0 ? 1000.0 * (to.cpu_seconds - from.cpu_seconds) / static_cast<double>(frames) : 0.0;
}
