/*
 * Computes the rows of a half-open frame range, multiplying before dividing; an empty range gives
 * no rows.
 */
#include "capture_frames.h"

#include "demo_content.h"

std::vector<double> CaptureFrames::video_rows(uint64_t first, uint64_t end, uint32_t rate)
{
    std::vector<double> rows;
    for (uint64_t k = first; k < end; ++k) {
        rows.push_back(static_cast<double>(k) * demo_content::ROWS_PER_SECOND / rate);
    }
    return rows;
}
